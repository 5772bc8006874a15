// Reading tables from outside: hostile files are decided without taking memory by what they declare, only regular
// files are read, CSV text comes in the encodings spreadsheets write or is refused by naming them, and date or time
// cells never become numbers.

#include "HostileTables.h"
#include "MemoryCap.h"

#include "core/DelimitedText.h"
#include "core/ScenarioExchange.h"
#include "core/SpreadsheetFile.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <sys/stat.h>

using namespace zarnel;

namespace {

using Make = std::function<void(const QString& path)>;

// Joins a fixture name onto ZARNEL_EXCHANGE_FIXTURES by adjacent literal concatenation, so that
// macro must expand to a string literal.
QString fixture(const QString& name)
{
    return QStringLiteral(ZARNEL_EXCHANGE_FIXTURES "/") + name;
}

// Refusal texts compared with PlanImportFile's error: the first two only as prefixes in the
// hostile-file rows, kEncodings exactly in csvEncodings.
const QString kTooLarge = QStringLiteral("Файл слишком велик");
const QString kDamaged = QStringLiteral("Файл поврежден");
const QString kEncodings =
    QStringLiteral("Текст файла не в поддерживаемой кодировке. Сохраните таблицу в формате CSV в "
                   "кодировке UTF-8, UTF-16 (с BOM) или Windows-1251 и повторите импорт.");

// The exchange's header and two scenario rows, tab-separated as Excel's «Текст Юникод» writes them.
const QString kTabText = QStringLiteral("Классификационный номер\tЧастота, 1/год\tПогибшие, чел.\r\nС-1\t1,5E-05\t2\r\n"
                                        "С-2\t0,0002\t\r\n");

// With bom set, WriteBom puts the byte order mark first; that mark is all that separates the
// accepted UTF-16 rows from the refused "UTF-16 without BOM" row.
QByteArray encoded(const QString& text, QStringConverter::Encoding encoding, bool bom)
{
    QStringEncoder encoder(encoding, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder(text);
}

} // namespace

// Registering the std::function type lets each data row carry its own file writer through
// addColumn and QFETCH.
Q_DECLARE_METATYPE(Make)

class tst_SpreadsheetFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One QTemporaryDir serves every test function and row, so files written in it stay from row
    // to row; this only checks it could be made.
    void init() { QVERIFY(m_dir.isValid()); }

    // Each row writes a hostile file and says how planning must decide it: an empty error means
    // the file is read and its rows render as listed, otherwise the error must begin with the
    // given text and no rows are compared beyond an empty list.
    void hostileFileIsDecidedWithinBoundedMemory_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Make>("make");
        QTest::addColumn<QString>("error");    // the start of the refusal; empty: read
        QTest::addColumn<QStringList>("rows"); // what the rows become: "name" or "Строка N: problem"
        QTest::newRow("one cell at XFD1048576")
            << "hostile.xlsx" << Make([](const QString& p) { testing::writeFarCellWorkbook(p); }) << QString()
            << QStringList{"С1"};
        // 33 << 20 is 34 603 008 bytes, one MiB past the 32 MB in the row name; the next row
        // inflates just as far, and with the extra 1024 argument it expects kDamaged instead of
        // kTooLarge.
        QTest::newRow("a sheet inflating past 32 MB")
            << "hostile.xlsx" << Make([](const QString& p) { testing::writeInflatingWorkbook(p, 33 << 20); })
            << kTooLarge << QStringList();
        QTest::newRow("a sheet inflating past 32 MB, claiming 1 KB")
            << "hostile.xlsx" << Make([](const QString& p) { testing::writeInflatingWorkbook(p, 33 << 20, 1024); })
            << kDamaged << QStringList();
        QTest::newRow("a part claiming 4 GB")
            << "hostile.xlsx" << Make([](const QString& p) { testing::writeLyingWorkbook(p); }) << kTooLarge
            << QStringList();
        QTest::newRow("10 001 parts") << "hostile.xlsx"
                                      << Make([](const QString& p) { testing::writeManyPartsWorkbook(p, 10001); })
                                      << kDamaged << QStringList();
        // A3:XFD1048576 is far beyond the 262144-cell limit, while D3:E3 in the next row is two
        // cells and is read, with row 3 reported as missing its name.
        QTest::newRow("an array formula over the whole sheet")
            << "hostile.xlsx" << Make([](const QString& p) { testing::writeArrayFormulaWorkbook(p, "A3:XFD1048576"); })
            << QStringLiteral("Формулы массива в книге охватывают больше 262144 ячеек") << QStringList();
        QTest::newRow("a small array formula")
            << "hostile.xlsx" << Make([](const QString& p) { testing::writeArrayFormulaWorkbook(p, "D3:E3"); })
            << QString() << QStringList{"С1", "Строка 3: Не введен классификационный номер сценария!"};
        // 40 000 is above the 32767-row limit; the same message is expected from CSV and from a
        // workbook.
        QTest::newRow("40 000 CSV rows") << "hostile.csv"
                                         << Make([](const QString& p) { testing::writeScenarioCsv(p, 40000); })
                                         << QStringLiteral("В таблице больше 32767 строк сценариев") << QStringList();
        QTest::newRow("40 000 workbook rows")
            << "hostile.xlsx" << Make([](const QString& p) { testing::writeScenarioWorkbook(p, 40000); })
            << QStringLiteral("В таблице больше 32767 строк сценариев") << QStringList();
        QStringList longNames;
        for (int line = 2; line <= 4; ++line)
            longNames << QStringLiteral("Строка %1: Классификационный номер сценария длиннее 255 символов! Сократите "
                                        "его.")
                             .arg(line);
        QTest::newRow("a text of 4 000 000 characters shared by every name")
            << "hostile.xlsx" << Make([](const QString& p) { testing::writeSharedTextWorkbook(p, 4000000, 3); })
            << QString() << longNames;
    }
    // Writes the row's file, plans its import under the memory cap, then renders each planned row
    // as its name, or as "Строка N: problem" when it has a problem, and compares that list with
    // the row's expectation.
    void hostileFileIsDecidedWithinBoundedMemory()
    {
        QFETCH(QString, file);
        QFETCH(Make, make);
        QFETCH(QString, error);
        QFETCH(QStringList, rows);
        const QString path = m_dir.filePath(file);
        make(path);
        ImportPlan plan;
        {
            // A reader that allocates by the sheet's extent or by a declared size fails here at once.
            const testing::MemoryCap cap(qint64(1) << 30);
            plan = PlanImportFile(path);
        }
        // startsWith with an empty expected error always passes, so the next check is what demands
        // an empty error on rows meant to be read.
        QVERIFY2(plan.error.startsWith(error), qPrintable(plan.error));
        QCOMPARE(plan.error.isEmpty(), error.isEmpty());
        QStringList shown;
        for (const ImportRow& row : plan.rows)
            shown << (row.problem.isEmpty() ? row.entry.name
                                            : QStringLiteral("Строка %1: %2").arg(row.line).arg(row.problem));
        QCOMPARE(shown, rows);
    }

    // A sheet whose cells repeat far past kMaxSheetColumns must come back with every row within
    // that limit, row 1 cut exactly at the limit and its last kept cell still holding the repeated
    // value 1.0, all under the 1 GiB cap.
    void repeatedCellsStopAtTheColumnsRead()
    {
        const QString path = m_dir.filePath(QStringLiteral("repeated.ods"));
        testing::writeRepeatedCellsSheet(path, 200, 16384);
        SheetRead read;
        {
            const testing::MemoryCap cap(qint64(1) << 30);
            read = ReadSpreadsheetFile(path);
        }
        QVERIFY2(read.data, qPrintable(read.error));
        QCOMPARE(read.data->rows.size(), 201);
        for (const auto& row : read.data->rows)
            QVERIFY(row.size() <= kMaxSheetColumns);
        QCOMPARE(read.data->rows[1].size(), kMaxSheetColumns);
        QCOMPARE(read.data->rows[1].back().number, 1.0);
    }

    // /dev/zero is checked against the whole message with its quoted path; the temporary-directory
    // rows check only the tail, since their absolute paths differ between runs.
    void onlyRegularFilesAreRead_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("error");
        QTest::newRow("/dev/zero")
            << "/dev/zero"
            << "«/dev/zero» — не файл (папка или устройство): импортируются только файлы таблиц.";
        QTest::newRow("a folder") << "папка"
                                  << "— не файл (папка или устройство)";
        QTest::newRow("a named pipe") << "канал"
                                      << "— не файл (папка или устройство)";
        QTest::newRow("no such file") << "нет.csv"
                                      << "не найден.";
    }
    // The folder and the named pipe are made on every row; mkpath accepts an existing folder, but
    // mkfifo fails on an existing path, hence the exists check. Relative row paths are resolved
    // into the temporary directory. Opening a FIFO for reading blocks until a writer appears, and
    // reading /dev/zero never ends, so both rows finish only if they are refused rather than read.
    void onlyRegularFilesAreRead()
    {
        QFETCH(QString, path);
        QFETCH(QString, error);
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("папка")));
        const QString pipe = m_dir.filePath(QStringLiteral("канал"));
        if (!QFile::exists(pipe))
            QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        if (!path.startsWith(u'/'))
            path = m_dir.filePath(path);
        ImportPlan plan;
        {
            const testing::MemoryCap cap(qint64(1) << 30);
            plan = PlanImportFile(path);
        }
        QVERIFY2(plan.error.contains(error), qPrintable(plan.error));
    }

    // Accepted are BOM-marked UTF-16 in either byte order, UTF-8 with BOM and Windows-1251 without
    // one; refused are invalid UTF-8, BOM-less UTF-16, UTF-32 and control bytes.
    void csvEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error"); // empty: the two rows of kTabText are read
        QTest::newRow("UTF-16 LE with BOM («Текст Юникод»)")
            << encoded(kTabText, QStringConverter::Utf16LE, true) << QString();
        QTest::newRow("UTF-16 BE with BOM") << encoded(kTabText, QStringConverter::Utf16BE, true) << QString();
        QTest::newRow("UTF-8 with BOM") << encoded(kTabText, QStringConverter::Utf8, true) << QString();
        // encode() returns an intermediate result that is turned into a QByteArray explicitly so
        // the data stream gets a concrete QByteArray.
        QTest::newRow("Windows-1251") << QStringEncoder("windows-1251").encode(kTabText).operator QByteArray()
                                      << QString();
        QByteArray broken = encoded(kTabText, QStringConverter::Utf8, false);
        // 0xFF and 0xFE never occur in UTF-8, so putting them before the second row makes the
        // BOM-less text invalid UTF-8.
        broken.insert(broken.indexOf("С-2"), "\xFF\xFE");
        QTest::newRow("UTF-8 with broken bytes") << broken << kEncodings;
        QTest::newRow("UTF-16 without BOM") << encoded(kTabText, QStringConverter::Utf16LE, false) << kEncodings;
        QTest::newRow("UTF-32 with BOM") << encoded(kTabText, QStringConverter::Utf32LE, true) << kEncodings;
        // Besides the control bytes, 0xC0 and 0xC1 are never valid in UTF-8.
        QTest::newRow("control characters") << QByteArray("\x01\x02\x03\x04\xC0\xC1;\x05\x06\n") << kEncodings;
    }
    // Each row overwrites text.csv, since WriteOnly truncates. On acceptance the decimal-comma
    // "1,5E-05" must become 1.5e-5, and С-2's empty last cell must leave its first indicator
    // unset, not zero.
    void csvEncodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const QString path = m_dir.filePath(QStringLiteral("text.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const ImportPlan plan = PlanImportFile(path);
        QCOMPARE(plan.error, error);
        if (error.isEmpty()) {
            QCOMPARE(plan.problems(), QStringList());
            QCOMPARE(plan.rows.size(), 2);
            QCOMPARE(plan.rows[0].entry.name, QStringLiteral("С-1"));
            QCOMPARE(plan.rows[0].entry.risk, 1.5e-5);
            QCOMPARE(plan.rows[1].entry.indicators[0], std::nullopt);
        }
    }

    void dateAndTimeCellsAreNoNumbers_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("date"); // the date cell as the program shows it
        QTest::newRow("Excel workbook from LibreOffice") << "dates.xlsx"
                                                         << "01.01.2024";
        QTest::newRow("OpenDocument sheet") << "dates.ods"
                                            << "01/01/24";
    }
    // A date in the frequency column and a time in the kills column are each reported with the
    // text the program shows, which differs by format, and typed[0] keeps that text; rows[2] still
    // reads 2e-5, so the other rows are unaffected.
    void dateAndTimeCellsAreNoNumbers()
    {
        QFETCH(QString, file);
        QFETCH(QString, date);
        const ImportPlan plan = PlanImportFile(fixture(file));
        QCOMPARE(plan.error, QString());
        QCOMPARE(plan.problems(),
                 (QStringList{QStringLiteral("Строка 2: Частота события «%1» не является числом!").arg(date),
                              QStringLiteral("Строка 3: Число людей (гибель, чел.) «12:30:00» не "
                                             "является числом!")}));
        QCOMPARE(plan.rows[0].typed[0], date);
        QCOMPARE(plan.rows[2].entry.risk, 2e-5);
    }

private:
    QTemporaryDir m_dir;
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(tst_SpreadsheetFile)
#include "tst_SpreadsheetFile.moc"
