// The reports of the command line against references made by the program before the documents were rendered
// from the results (tests/report/reference, see make-references.sh there): the sample object (as it is and with
// two criterion lines) and two seeded random objects, as .docx and as PDF, have the same text and the same tables;
// the sample object's PDF has as many pages; the chart pictures differ from the old ones by no more than
// antialiasing, also on charts of a thousand values.

#include "BenchData.h"
#include "DocumentLines.h"
#include "TestHome.h"
#include "batch/BatchReport.h"
#include "core/Database.h"
#include "core/DemoData.h"
#include "gui/DocxReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>

using namespace zarnel;

namespace {

const QString kReferences = QStringLiteral(ZARNEL_REPORT_REFERENCES);

struct Report {
    const char* file; // name of the reference files
    QString object;
    QString criteria;
    bool pdf;
};

QList<Report> Reports()
{
    return {
        {"sample", QString::fromUtf8(kDemoObjectName), QString(), true},
        {"sample-criteria", QString::fromUtf8(kDemoObjectName),
         QStringLiteral("Нидерланды (ориентировочное значение);Великобритания (R2P2, N = 50)"), true},
        {"random1", QStringLiteral("Случайный объект 1"), QString(), true},
        {"random2", QStringLiteral("Случайный объект 2"), QStringLiteral("Дания"), true},
        {"full1000", QStringLiteral("Объект 1000"), QString(), false},
    };
}

// Chart pictures kept as references: the report's picture number of each.
const QList<QPair<QString, int>> kPictures = {{"sample-criteria", 1}, {"sample", 10}, {"full1000", 1}, {"full1000", 2}};

// Every paragraph as a line of its text and formatting, every table as its size and then its rows of cells.
QStringList DocumentText(const DocxReader& reader)
{
    QStringList lines;
    for (const DocxReader::Block& block : reader.blocks()) {
        if (!block.isTable) {
            lines << testing::describeParagraph(block.paragraph);
            continue;
        }
        const DocxReader::Table& t = block.table;
        lines << QStringLiteral("<table %1x%2>").arg(t.rowCount()).arg(t.columnCount());
        for (int r = 1; r <= t.rowCount(); ++r) {
            QStringList cells;
            for (int c = 1; c <= t.columnCount(); ++c)
                cells << t.cellText(r, c).replace(QLatin1Char('\n'), QStringLiteral("¶"));
            lines << QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |");
        }
    }
    return lines;
}

// The text of each page as pdftotext reads it, a line per line of text, leaving out what lies in the page's
// margins: the earlier PDF painted the whole document once per page, clipped to the page, so text of the next
// page's top sat unseen (but readable) under the bottom of the page before.
QStringList PdfText(const QString& pdf)
{
    constexpr double kMargin = 42.0; // the report's 42,6 pt, less a hair for rounding
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(120000))
        return {QStringLiteral("pdftotext did not finish")};
    QXmlStreamReader xml(process.readAllStandardOutput());
    QStringList lines;
    QStringList line;
    double height = 0;
    int page = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("page")) {
            height = xml.attributes().value(QLatin1String("height")).toDouble();
            lines << QStringLiteral("=== страница %1").arg(++page);
        } else if (xml.isStartElement() && xml.name() == QLatin1String("line")) {
            line.clear();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("word")) {
            const double top = xml.attributes().value(QLatin1String("yMin")).toDouble();
            const double bottom = xml.attributes().value(QLatin1String("yMax")).toDouble();
            const QString word = xml.readElementText();
            if (top >= kMargin - 12 && bottom <= height - kMargin + 1)
                line << word;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("line") && !line.isEmpty()) {
            lines << line.join(QLatin1Char(' '));
        }
    }
    return lines;
}

// The words of the whole text, sorted, and the number of pages. The PDF keeps a table row on one page where the
// earlier one cut it at the page's end, so a row's words may come after the next page's heading row instead of
// before it; and a word a narrow column breaks elsewhere reads as other pieces.
struct PdfWords {
    QString letters; // every character but blanks, sorted
    int pages = 0;
};

PdfWords WordsOf(const QStringList& text)
{
    PdfWords w;
    for (const QString& line : text) {
        if (line.startsWith(QStringLiteral("=== ")))
            ++w.pages;
        else
            w.letters += QString(line).remove(QLatin1Char(' '));
    }
    std::sort(w.letters.begin(), w.letters.end());
    return w;
}

QStringList ReadLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

bool WriteLines(const QString& path, const QStringList& lines)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) > 0;
}

QImage Picture(const DocxReader& reader, int number)
{
    return QImage::fromData(reader.entry(QStringLiteral("word/media/image%1.png").arg(number)))
        .convertToFormat(QImage::Format_RGB32);
}

// Pixels whose colour differs by more than antialiasing does (a quarter of the range in a channel).
int DifferentPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    int different = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            different += qAbs(qRed(p[x]) - qRed(q[x])) > 64 || qAbs(qGreen(p[x]) - qGreen(q[x])) > 64 ||
                         qAbs(qBlue(p[x]) - qBlue(q[x])) > 64;
    }
    return different;
}

} // namespace

class tst_ReportReference : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void makeReferences();
    void sameTextAsBefore_data();
    void sameTextAsBefore();
    void picturesLookAsBefore_data();
    void picturesLookAsBefore();

private:
    // The reports of this program, written once for all the comparisons.
    bool writeReports();

    std::unique_ptr<testing::TestHome> m_home;
    QTemporaryDir m_out;
    bool m_written = false;
};

void tst_ReportReference::initTestCase()
{
    m_home = std::make_unique<testing::TestHome>();
    Connection c;
    WriteDemoObject(c);
    for (const bench::SeededObject& o : bench::ReportTestObjects())
        bench::AddSeededObject(o);
    m_written = writeReports();
}

bool tst_ReportReference::writeReports()
{
    for (const Report& r : Reports())
        for (const char* format : {"docx", "pdf"}) {
            if (QLatin1String(format) == QLatin1String("pdf") && !r.pdf)
                continue;
            BatchReportRequest request{r.object, m_out.filePath(QStringLiteral("%1.%2").arg(r.file, format)),
                                       std::nullopt};
            if (!r.criteria.isEmpty())
                request.criteria = r.criteria;
            const BatchReportOutcome outcome = RunBatchReport(request);
            if (outcome.exitCode != BatchReportDone) {
                qWarning() << r.file << format << outcome.message;
                return false;
            }
        }
    return true;
}

void tst_ReportReference::makeReferences()
{
    // ZARNEL_REPORT_REFERENCES: the folder make-references.sh wrote the earlier program's reports into.
    const QString from = qEnvironmentVariable("ZARNEL_REPORT_REFERENCES");
    if (from.isEmpty())
        QSKIP("references are made only when ZARNEL_REPORT_REFERENCES names the earlier program's reports");
    for (const Report& r : Reports()) {
        DocxReader reader;
        QVERIFY2(reader.load(QDir(from).filePath(QStringLiteral("%1.docx").arg(r.file))),
                 qPrintable(reader.errorString()));
        if (r.pdf) {
            QVERIFY(WriteLines(QDir(kReferences).filePath(QStringLiteral("%1.docx.txt").arg(r.file)),
                               DocumentText(reader)));
            QVERIFY(WriteLines(QDir(kReferences).filePath(QStringLiteral("%1.pdf.txt").arg(r.file)),
                               PdfText(QDir(from).filePath(QStringLiteral("%1.pdf").arg(r.file)))));
        }
        for (const auto& [file, number] : kPictures)
            if (file == QLatin1String(r.file))
                QVERIFY(
                    Picture(reader, number)
                        .save(QDir(kReferences).filePath(QStringLiteral("%1-%2.png").arg(file).arg(number)), "PNG", 0));
    }
}

void tst_ReportReference::sameTextAsBefore_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("pdf");
    for (const Report& r : Reports()) {
        if (!r.pdf)
            continue;
        QTest::addRow("%s.docx", r.file) << QString::fromLatin1(r.file) << false;
        QTest::addRow("%s.pdf", r.file) << QString::fromLatin1(r.file) << true;
    }
}

void tst_ReportReference::sameTextAsBefore()
{
    QFETCH(QString, file);
    QFETCH(bool, pdf);
    QVERIFY(m_written);
    const QStringList reference =
        ReadLines(QDir(kReferences).filePath(file + (pdf ? QStringLiteral(".pdf.txt") : QStringLiteral(".docx.txt"))));
    QVERIFY(!reference.isEmpty());
    if (!pdf) {
        DocxReader reader;
        QVERIFY(reader.load(m_out.filePath(file + QStringLiteral(".docx"))));
        QCOMPARE(DocumentText(reader), reference);
        return;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const PdfWords now = WordsOf(PdfText(m_out.filePath(file + QStringLiteral(".pdf"))));
    const PdfWords before = WordsOf(reference);
    QCOMPARE(now.letters, before.letters);
    // (The earlier PDF also moved a figure with its caption to the next page where it fitted on the one it was
    // on: the sample with criterion lines had a page of two lines of text.)
    if (file == QLatin1String("sample"))
        QCOMPARE(now.pages, before.pages);
}

void tst_ReportReference::picturesLookAsBefore_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("tolerance"); // pixels of the 1772 x 1329 that may differ beyond antialiasing
    for (const auto& [file, number] : kPictures)
        QTest::addRow("%s, picture %d", qPrintable(file), number)
            << file << number << (file.startsWith(QLatin1String("sample")) ? 0 : 1772 * 1329 / 2000);
}

void tst_ReportReference::picturesLookAsBefore()
{
    QFETCH(QString, file);
    QFETCH(int, number);
    QFETCH(int, tolerance);
    QVERIFY(m_written);
    DocxReader reader;
    QVERIFY(reader.load(m_out.filePath(file + QStringLiteral(".docx"))));
    const QImage now = Picture(reader, number);
    const QImage before(QDir(kReferences).filePath(QStringLiteral("%1-%2.png").arg(file).arg(number)));
    QVERIFY(!before.isNull());
    QCOMPARE(now.size(), before.size());
    const int different = DifferentPixels(now, before.convertToFormat(QImage::Format_RGB32));
    QVERIFY2(different <= tolerance, qPrintable(QStringLiteral("%1 pixels differ").arg(different)));
}

QTEST_MAIN(tst_ReportReference)
#include "tst_ReportReference.moc"
