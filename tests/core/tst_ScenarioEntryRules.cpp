// What a scenario entry may store: the bounds of every number, the order of the refusals, and the stores
// refusing what the check refuses.

#include "core/TestHome.h"

#include "core/Formats.h"
#include "core/Limits.h"
#include "core/ScenarioStore.h"

#include <QTest>
#include <limits>
#include <stdexcept>

using namespace zarnel;

namespace {

// Drives CheckIndicatorValue and ValidateScenarioEntry with values at and just past each bound,
// then checks that SaveScenario and SetIndicator throw std::invalid_argument for values the check
// refuses. Each data-driven test starts from soundEntry, an entry that passes, and changes one
// field, so any problem reported can only belong to that field. firstProblemIsReported corrects
// the faults one at a time to pin the reporting order: name, then frequency, then indicators by
// ascending kind. The store tests compare table dumps taken before and after, so a refused save
// must leave tabScen and tabRisk exactly as they were.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Baseline entry that every check accepts: a name, a frequency of 1e-4 inside the bounds, whole
// people counts for kinds 0 to 2 and a damage for kind 3.
ScenarioEntry soundEntry()
{
    ScenarioEntry e;
    e.name = QStringLiteral("С1");
    e.risk = 1e-4;
    e.indicators = {3.0, 2.0, 1.0, 0.5};
    return e;
}

// Expected refusal texts are compared character for character with the checker's messages, so any
// change of wording must be made here as well.
const QString kFrequency = QStringLiteral("Частота события должна быть от 1,000E-50 до 1000000 событий в год!");
const QString kDamage = QStringLiteral("Ущерб должен быть числом от 0 до 1000000000 млн. руб.!");

// Builds the people-count refusal for one kind by putting that kind's label between the fixed
// parts; rows pass the label of kind 0, 1 or 2.
QString peopleMessage(const char* kind)
{
    return QStringLiteral("Число людей (") + QString::fromUtf8(kind) +
           QStringLiteral(") должно быть целым числом от 0 до 1000000!");
}

} // namespace

class tst_ScenarioEntryRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all rows; every expected message here is a Russian text.
    void initTestCase() { SetRussianLocale(); }

    void indicatorBounds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("message"); // empty: accepted
        // clang-format off
        QTest::newRow("no one") << 0 << 0.0 << "";
        // 1e6 is the largest count accepted and 1e6 + 1 the first refused; the whole-number rule
        // is probed apart by 2.5.
        QTest::newRow("a million people") << 1 << 1e6 << "";
        QTest::newRow("one more") << 2 << 1e6 + 1 << peopleMessage("легкие поражения, чел.");
        QTest::newRow("a fraction of a person") << 0 << 2.5 << peopleMessage("гибель, чел.");
        QTest::newRow("negative people") << 1 << -1.0 << peopleMessage("тяжелые поражения, чел.");
        // 1e308 is finite yet far above the bound, so it must be refused by the range test itself,
        // not by a test for infinity.
        QTest::newRow("people 1e308") << 2 << 1e308 << peopleMessage("легкие поражения, чел.");
        QTest::newRow("people infinite") << 0 << kInf << peopleMessage("гибель, чел.");
        // NaN compares false with every number, so a check written only as value < 0 or value >
        // max would let it through; this row and the damage one require it refused.
        QTest::newRow("people not a number") << 0 << kNaN << peopleMessage("гибель, чел.");
        QTest::newRow("no damage") << 3 << 0.0 << "";
        QTest::newRow("damage a thousandth") << 3 << 0.001 << "";
        QTest::newRow("largest damage") << 3 << kMaxDamage << "";
        // Damage needs no whole number, as 0.001 is accepted; the refused rows sit a millionth
        // above the bound and a thousandth below zero.
        QTest::newRow("damage above it") << 3 << kMaxDamage * 1.000001 << kDamage;
        QTest::newRow("negative damage") << 3 << -0.001 << kDamage;
        QTest::newRow("damage infinite") << 3 << kInf << kDamage;
        QTest::newRow("damage not a number") << 3 << kNaN << kDamage;
        // clang-format on
    }
    // Checks the value on its own through CheckIndicatorValue, then inside a whole entry, where a
    // refusal must name the Indicator field, the same kind and the same message.
    void indicatorBounds()
    {
        QFETCH(int, kind);
        QFETCH(double, value);
        QFETCH(QString, message);
        QCOMPARE(CheckIndicatorValue(kind, value).value_or(QString()), message);

        ScenarioEntry e = soundEntry();
        // kind indexes the indicators directly, so rows may only use kinds 0 to 3.
        e.indicators[size_t(kind)] = value;
        const auto problem = ValidateScenarioEntry(e);
        QCOMPARE(problem.has_value(), !message.isEmpty());
        if (problem) {
            QCOMPARE(problem->field, EntryProblem::Indicator);
            QCOMPARE(problem->kind, kind);
            QCOMPARE(problem->message, message);
        }
    }

    void frequencyBounds_data()
    {
        QTest::addColumn<double>("risk");
        QTest::addColumn<bool>("accepted");
        // clang-format off
        QTest::newRow("1E-50") << 1e-50 << true;
        // 1.0 / 1e50 is not exactly the double 1e-50, yet it must pass, since the editor computes
        // the frequency this way.
        QTest::newRow("1 / 10^50, an ulp below") << 1.0 / 1e50 << true;
        QTest::newRow("0,5 E-50") << 0.5 / 1e50 << false;
        // 1e-300 / 1e50 would be 1e-350, below the smallest double, so it underflows to 0 and must
        // be refused like any zero.
        QTest::newRow("underflow to 0") << 1e-300 / 1e50 << false;
        QTest::newRow("a million a year") << 1e6 << true;
        QTest::newRow("above") << 1e6 * 1.000001 << false;
        QTest::newRow("negative") << -1e-4 << false;
        QTest::newRow("infinite") << kInf << false;
        QTest::newRow("not a number") << kNaN << false;
        // clang-format on
    }
    // An accepted risk must give no problem at all; any refused one must name Frequency with the
    // one frequency message, whichever side of the range it falls.
    void frequencyBounds()
    {
        QFETCH(double, risk);
        QFETCH(bool, accepted);
        ScenarioEntry e = soundEntry();
        e.risk = risk;
        const auto problem = ValidateScenarioEntry(e);
        QCOMPARE(!problem, accepted);
        if (problem) {
            QCOMPARE(problem->field, EntryProblem::Frequency);
            QCOMPARE(problem->message, kFrequency);
        }
    }

    void firstProblemIsReported()
    {
        ScenarioEntry e = soundEntry();
        // A name of spaces only counts as no name and yields the missing-name message, not a
        // length one.
        e.name = QStringLiteral("  ");
        e.risk = 0;
        // Kind 0 is negative, kind 1 holds no value, kind 2 is half a person and kind 3 is NaN:
        // three indicators refused and one skipped.
        e.indicators = {-1.0, std::nullopt, 0.5, kNaN};
        QCOMPARE(ValidateScenarioEntry(e)->field, EntryProblem::Name);
        QCOMPARE(ValidateScenarioEntry(e)->message, QStringLiteral("Не введен классификационный номер сценария!"));
        e.name = QStringLiteral("С1");
        QCOMPARE(ValidateScenarioEntry(e)->field, EntryProblem::Frequency);
        e.risk = 1e-3;
        QCOMPARE(ValidateScenarioEntry(e)->kind, 0);
        e.indicators[0] = 1.0;
        QCOMPARE(ValidateScenarioEntry(e)->kind, 2); // a kind left unticked is not checked
        e.indicators[2] = 1.0;
        QCOMPARE(ValidateScenarioEntry(e)->kind, 3);
        // Clearing kind 3 instead of giving it a number shows that an unset damage is accepted.
        e.indicators[3] = std::nullopt;
        QVERIFY(!ValidateScenarioEntry(e));
    }

    void textLengths_data()
    {
        QTest::addColumn<int>("nameLength");
        QTest::addColumn<int>("titleLength");
        QTest::addColumn<int>("field"); // the EntryProblem field refused, -1 when accepted
        // 255 and 1000 characters are the longest name and title taken; 256 and 1001 are the first
        // refused.
        QTest::newRow("longest name and title") << 255 << 1000 << -1;
        QTest::newRow("name of 256") << 256 << 0 << int(EntryProblem::Name);
        // A name of 5 242 880 characters must still be refused with the same length message.
        QTest::newRow("name of 5 242 880") << 5242880 << 0 << int(EntryProblem::Name);
        QTest::newRow("title of 1001") << 1 << 1001 << int(EntryProblem::Title);
        // With both too long, Name is reported, so names are checked before titles.
        QTest::newRow("both too long: the name first") << 300 << 2000 << int(EntryProblem::Name);
    }
    void textLengths()
    {
        QFETCH(int, nameLength);
        QFETCH(int, titleLength);
        QFETCH(int, field);
        ScenarioEntry e = soundEntry();
        e.name = QString(nameLength, u'Ж');
        e.title = QString(titleLength, u'ж');
        const auto problem = ValidateScenarioEntry(e);
        // A missing problem maps to -1, so one comparison covers accepted and refused rows alike.
        QCOMPARE(problem ? int(problem->field) : -1, field);
        if (field == EntryProblem::Name)
            QCOMPARE(problem->message,
                     QStringLiteral("Классификационный номер сценария длиннее 255 символов! Сократите его."));
        if (field == EntryProblem::Title)
            QCOMPARE(problem->message, QStringLiteral("Название сценария длиннее 1000 символов! Сократите его."));
    }

    void storesRefuseWhatTheCheckRefuses()
    {
        testing::TestHome home;
        // The object needs a stored scenario with an indicator, so lastScenario names a row that
        // SetIndicator could change.
        auto obj = testing::object("Склад").scenario("С1", 1e-4).kills(1);
        const QStringList before = testing::dumpTable("tabScen") + testing::dumpTable("tabRisk");
        Connection c;
        ScenarioEntry e = soundEntry();
        e.name = QStringLiteral("С2");
        e.indicators[1] = 1e308;
        // Key 0 asks SaveScenario for a new scenario, as the next test shows by getting a non-zero
        // key back.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SaveScenario(c, obj.id(), 0, e));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SetIndicator(c, obj.id(), obj.lastScenario(), 1, 1e308));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SetIndicator(c, obj.id(), obj.lastScenario(), 3, -1));
        QCOMPARE(testing::dumpTable("tabScen") + testing::dumpTable("tabRisk"), before);
    }

    void frequencyAtTheBoundIsStoredWithin()
    {
        testing::TestHome home;
        auto obj = testing::object("Склад");
        Connection c;
        ScenarioEntry e = soundEntry();
        e.risk = 1.0 / 1e50; // as the editor computes 1,000 E-50
        const qint16 id = SaveScenario(c, obj.id(), 0, e);
        QVERIFY(id != 0);
        const auto row = FindScenario(c, obj.id(), id);
        QVERIFY(row);
        // The stored value must equal kMinFrequency exactly, not the quotient computed just below
        // it.
        QCOMPARE(row->risk, kMinFrequency);
        // Sanitary losses of a million severe and a million light injuries stay within their bound.
        e.indicators = {0.0, kMaxPeople, kMaxPeople, std::nullopt};
        QCOMPARE(SaveScenario(c, obj.id(), id, e), id);
        // Kind 4 is not among the values entered; it must come back as kMaxSanitary, made by the
        // store from the severe and light counts.
        QCOMPARE(ReadIndicator(c, obj.id(), id, 4).value_or(0), kMaxSanitary);
    }
};

QTEST_GUILESS_MAIN(tst_ScenarioEntryRules)
#include "tst_ScenarioEntryRules.moc"
