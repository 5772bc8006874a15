/*
 * Registers the --samples and --seed options and turns their texts into uncertainty settings or a
 * refusal message. ReadUncertaintyOptions takes the raw values from a parser that
 * AddUncertaintyOptions prepared. It refuses them unless --report, --export-results or --compare
 * is set, and otherwise hands them to ParseUncertaintyOptions, which checks each text with
 * wholeNumber. The first option that fails stops parsing and leaves its message in error.
 */
#include "risk/UncertaintyOptions.h"

#include <QCommandLineParser>

#include <algorithm>
#include <limits>

namespace zarnel {

namespace {

const QString kSamples = QStringLiteral("samples");
const QString kSeed = QStringLiteral("seed");

// Digits only: no sign, no blanks inside, no exponent.
std::optional<quint64> wholeNumber(const QString& text)
{
    // Surrounding blanks are accepted; the digit test then rejects "+5", "-1", "1e3" and "1 000".
    const QString t = text.trimmed();
    if (t.isEmpty() || !std::all_of(t.begin(), t.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    // Digit strings past the quint64 range, such as twenty nines, still fail here and give
    // nullopt.
    const quint64 v = t.toULongLong(&ok);
    return ok ? std::optional<quint64>(v) : std::nullopt;
}

std::optional<QString> optionValue(const QCommandLineParser& parser, const QString& name)
{
    // isSet tells "not given" from "given empty": "--samples=" yields an empty text, which
    // wholeNumber refuses.
    return parser.isSet(name) ? std::optional<QString>(parser.value(name)) : std::nullopt;
}

} // namespace

void AddUncertaintyOptions(QCommandLineParser& parser)
{
    parser.addOption({kSamples,
                      QStringLiteral("Число выборок для полос неопределенности в --report, --export-results и "
                                     "--compare (от %1 до %2, по умолчанию %3).")
                          .arg(kMinUncertaintySamples)
                          .arg(kMaxUncertaintySamples)
                          .arg(kDefaultUncertaintySamples),
                      QStringLiteral("N")});
    parser.addOption({kSeed,
                      QStringLiteral("Начальное число генератора выборок для --report, --export-results и --compare "
                                     "(целое неотрицательное, по умолчанию %1): с тем же числом результат "
                                     "повторяется до знака.")
                          .arg(kDefaultUncertaintySeed),
                      QStringLiteral("S")});
}

UncertaintyOptions ParseUncertaintyOptions(const std::optional<QString>& samples, const std::optional<QString>& seed)
{
    UncertaintyOptions out;
    if (samples) {
        const std::optional<quint64> n = wholeNumber(*samples);
        // The bounds are compared in quint64, so a value such as 5000000000 is refused before the
        // narrowing cast to int below.
        if (!n || *n < quint64(kMinUncertaintySamples) || *n > quint64(kMaxUncertaintySamples)) {
            out.error = QStringLiteral("Число выборок --samples должно быть целым числом от %1 до %2!")
                            .arg(kMinUncertaintySamples)
                            .arg(kMaxUncertaintySamples);
            return out;
        }
        out.settings.samples = int(*n);
    }
    if (seed) {
        const std::optional<quint64> s = wholeNumber(*seed);
        // The seed takes the whole quint64 range, so only text that is not digits, or that
        // overflows, fails.
        if (!s) {
            out.error = QStringLiteral("Начальное число --seed должно быть целым числом от 0 до %1!")
                            .arg(std::numeric_limits<quint64>::max());
            return out;
        }
        out.settings.seed = *s;
    }
    return out;
}

UncertaintyOptions ReadUncertaintyOptions(const QCommandLineParser& parser)
{
    const std::optional<QString> samples = optionValue(parser, kSamples);
    const std::optional<QString> seed = optionValue(parser, kSeed);
    const QStringList commands{QStringLiteral("report"), QStringLiteral("export-results"), QStringLiteral("compare")};
    // The options are refused without one of these commands even when their values are valid.
    const bool used = std::any_of(commands.begin(), commands.end(), [&](const QString& c) { return parser.isSet(c); });
    if ((samples || seed) && !used) {
        UncertaintyOptions out;
        out.error = QStringLiteral("Параметры --samples и --seed задаются вместе с --report, --export-results или "
                                   "--compare.");
        return out;
    }
    return ParseUncertaintyOptions(samples, seed);
}

} // namespace zarnel
