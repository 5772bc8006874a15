// A full disk under every writer: the write is refused with a message, the file that was there stays as it was,
// and nothing else is left in the folder; the commands exit with 5.

#include "FullDisk.h"
#include "TestHome.h"
#include "components/DocxWriter.h"
#include "components/Form.h"
#include "components/PictureFile.h"
#include "core/CriteriaStore.h"
#include "core/DataSourceFile.h"
#include "core/ScenarioExchange.h"
#include "core/Shared.h"
#include "gui/Scripted.h"
#include "batch/BatchCompare.h"
#include "batch/BatchExchange.h"
#include "batch/BatchReport.h"
#include "windows/scenarios/ScenarioExchangeCommands.h"
#include "windows/scenarios/frmBD_Scen.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace zarnel;

namespace {

using Writer = std::function<bool(const QString& path, QString* error)>;
using Command = std::function<BatchReportOutcome(const QString& out)>;

// The bytes every target holds before the attempt.
const QByteArray kOld = "old contents";

// Fifty scenario rows, each with a Cyrillic name and title, so the written table is far longer
// than the 12 bytes of kOld.
QVector<ScenarioEntry> entries()
{
    QVector<ScenarioEntry> out;
    for (int i = 1; i <= 50; ++i) {
        ScenarioEntry e;
        // Names run С1 to С50.
        e.name = QStringLiteral("С%1").arg(i);
        e.title = QStringLiteral("Разгерметизация емкости");
        // Risk grows with the row: row 3 gets 3e-5 and row 50 gets 5e-4.
        e.risk = 1e-5 * i;
        e.indicators[0] = i;
        out.append(e);
    }
    return out;
}

// The data rows use this for both r.docx and r.pdf, so DocxWriter::save is handed paths of both
// suffixes. Its one 12-point line gives the writer some output to put on the full disk.
bool saveDocument(const QString& path, QString* error)
{
    DocxWriter w;
    w.newBlock(12);
    w.append(QStringLiteral("Отчет о последствиях аварий на складе"));
    return w.save(path, error);
}

// Gives an empty array when the file can't be opened, so a target that vanished never compares
// equal to kOld.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Puts the old contents at path, then runs attempt with a disk that fills up after a few bytes.
template <class Attempt> auto onFullDisk(const QString& path, Attempt attempt)
{
    // The old contents go down before the disk is limited. A short write stops the whole test
    // program through qFatal, not just the current test function.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(kOld) != kOld.size())
        qFatal("cannot write %s", qPrintable(path));
    f.close();
    // The guard is a local, so it ends when onFullDisk returns. The checks the callers make
    // afterwards, and the second write in writerKeepsTheOldFile, run outside it.
    const testing::FullDisk full(kOld.size() + 100);
    // The return type follows the attempt: bool for the writers, BatchReportOutcome for the
    // commands.
    return attempt();
}

// The target still holds the old contents, and nothing else is in its folder.
bool oldFileAlone(const QString& path)
{
    // Hidden files are listed too, so a leftover dot-file next to the target fails the check. The
    // listing must be exactly the one target name.
    return contents(path) == kOld &&
           QFileInfo(path).dir().entryList(QDir::Files | QDir::Hidden) == QStringList{QFileInfo(path).fileName()};
}

} // namespace

// QTest::addColumn and QFETCH carry the std::function columns only once these types are registered
// as metatypes.
Q_DECLARE_METATYPE(Writer)
Q_DECLARE_METATYPE(Command)

class tst_FullDisk : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Each test gets a fresh home. Склад has two scenarios (1e-3 with 2 deaths, 1e-4 with 5),
        // and Цех has one (1e-3 with 1).
        m_home = std::make_unique<testing::CommandHome>();
        testing::object("Склад", 10).scenario("С1", 1e-3).kills(2).scenario("С2", 1e-4).kills(5);
        testing::object("Цех", 10).scenario("Ц1", 1e-3).kills(1);
        // Every table exists before the disk fills: the commands only read the database.
        Connection c;
        EnsureCriteriaTables(c);
        // A new folder per test, so oldFileAlone sees only the target written by this test.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup()
    {
        // Windows are reset while the home they use still exists, and only then is the home
        // dropped.
        testing::resetWindows();
        m_home.reset();
    }

    void writerKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Writer>("write");
        QTest::newRow("scenarios .csv") << "s.csv" << Writer([](const QString& p, QString* e) {
            return WriteScenarioTable(p, entries(), e);
        });
        // The same WriteScenarioTable call as the .csv row; only the suffix of the path differs.
        QTest::newRow("scenarios .xlsx") << "s.xlsx" << Writer([](const QString& p, QString* e) {
            return WriteScenarioTable(p, entries(), e);
        });
        QTest::newRow(".docx") << "r.docx" << Writer(saveDocument);
        QTest::newRow(".pdf") << "r.pdf" << Writer(saveDocument);
        // A 300×200 picture with a curve that is not one flat colour. Each column x gets a pixel
        // at row (x*x)%200, which stays within 0..199; for x = 15 that is 225 % 200 = 25. Its red
        // value is x%256.
        QTest::newRow(".png") << "c.png" << Writer([](const QString& p, QString* e) {
            QImage picture(300, 200, QImage::Format_RGB32);
            picture.fill(Qt::white);
            for (int x = 0; x < 300; ++x)
                picture.setPixel(x, (x * x) % 200, qRgb(x % 256, 0, 0));
            return SavePngFile(picture, p, e);
        });
    }
    void writerKeepsTheOldFile()
    {
        QFETCH(QString, file);
        QFETCH(Writer, write);
        const QString path = m_dir->filePath(file);
        QString error;
        // Under the full disk the writer must report failure, and it fills error.
        QVERIFY(!onFullDisk(path, [&] { return write(path, &error); }));
        // The message must start with the save-failure wording and also name a possibly full disk,
        // for every writer.
        QVERIFY2(error.startsWith(QStringLiteral("Не удалось сохранить")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("возможно, диск заполнен")), qPrintable(error));
        QVERIFY(oldFileAlone(path));

        // With room on the disk the same writer replaces the file whole.
        QVERIFY2(write(path, &error), qPrintable(error));
        // The old file held only the 12 bytes of kOld, so more than 100 bytes shows the new output
        // replaced it.
        QVERIFY(contents(path).size() > 100);
        // A successful write also leaves nothing but the target in the folder.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{file});
    }

    void commandExitsWith5_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Command>("command");
        // Each row runs a batch entry point directly with the target path. Both scenario rows use
        // the same export, and the suffix picks the format.
        QTest::newRow("--export-scenarios .xlsx")
            << "s.xlsx" << Command([](const QString& out) { return RunBatchScenarioExport("Склад", out); });
        QTest::newRow("--export-scenarios .csv")
            << "s.csv" << Command([](const QString& out) { return RunBatchScenarioExport("Склад", out); });
        QTest::newRow("--export-results .xlsx")
            << "r.xlsx"
            << Command([](const QString& out) { return RunBatchResultsExport("Склад", out, std::nullopt); });
        QTest::newRow("--report .docx") << "r.docx" << Command([](const QString& out) {
            return RunBatchReport({"Склад", out, std::nullopt});
        });
        QTest::newRow("--report .pdf") << "r.pdf" << Command([](const QString& out) {
            return RunBatchReport({"Склад", out, std::nullopt});
        });
        QTest::newRow("--compare .png") << "c.png" << Command([](const QString& out) {
            // Compares the two objects from init, named in one semicolon-separated string, with
            // "0" and the output path.
            return RunBatchCompare({"Склад;Цех", "0", out});
        });
    }
    void commandExitsWith5()
    {
        QFETCH(QString, file);
        QFETCH(Command, command);
        const QString path = m_dir->filePath(file);
        // The outcome comes back from inside the full-disk scope, but the checks run after it
        // ends.
        const BatchReportOutcome outcome = onFullDisk(path, [&] { return command(path); });
        QCOMPARE(outcome.exitCode, int(BatchReportWriteFailed));
        QVERIFY2(outcome.message.contains(QStringLiteral("возможно, диск заполнен")), qPrintable(outcome.message));
        QVERIFY(oldFileAlone(path));
    }

    void windowSaysSo()
    {
        // The scripted message boxes and file dialogs record what the window asks. The one queued
        // answer is the target path.
        testing::ScriptedMessages messages;
        testing::ScriptedFileDialogs dialogs;
        const QString path = m_dir->filePath(QStringLiteral("Склад.xlsx"));
        dialogs.answers << path;
        // Selects the object with id 1 through the global before the scenario editor is fetched.
        CurrentObjectId = 1;
        frmBD_Scen* editor = forms().get<frmBD_Scen>();
        // The lambda returns true only so onFullDisk has a value to return; the result is ignored.
        onFullDisk(path, [&] {
            mnuExport_Click(*editor);
            return true;
        });
        // Exactly one message box: the failure is reported once.
        QCOMPARE(messages.calls.size(), 1);
        QVERIFY2(messages.calls[0].text.startsWith(QStringLiteral("Не удалось сохранить книгу Excel «")),
                 qPrintable(messages.calls[0].text));
        QVERIFY(messages.calls[0].text.endsWith(QStringLiteral("Прежний файл не изменен.")));
        // The failure is shown with the critical icon.
        QCOMPARE(messages.calls[0].icon, MsgIcon::Critical);
        QVERIFY(oldFileAlone(path));
    }

private:
    std::unique_ptr<testing::CommandHome> m_home;
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(tst_FullDisk)
#include "tst_FullDisk.moc"
