// The full report as the command line writes it (zarnel --report … --out FILE.docx|FILE.pdf): the object's build,
// the document and its file, for the sample object and for seeded objects ("full N": every scenario its own value
// of each kind; "d30 N": values drawn from 30). Each case runs in a process of its own, three times; the best
// time counts. Per case one line:
//   case=NAME seconds=S cpu=C peak_mb=M [pages=P] floor=F ratio=S/F today=T goal=G
// S: wall seconds, best of three; C: CPU seconds of that run (picture encoding runs on other threads); M: peak
// resident memory; F: the floor, the object's build plus packing the same bytes (the .docx's parts zipped again,
// the PDF's streams compressed again) and writing them; T: the figure of the program before the report rendered
// from the result (measured on this machine); G: the goal. "--case NAME" runs one case; "--list" names them.

#include "BenchData.h"

#include "batch/BatchReport.h"
#include "core/Database.h"
#include "core/DemoData.h"
#include "core/Formats.h"
#include "core/ObjectStore.h"
#include "core/ProgramFolder.h"
#include "core/ReportOptions.h"
#include "core/Shared.h"
#include "risk/Build.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <quazip.h>
#include <quazipfile.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>

using namespace zarnel;

namespace {

struct Case {
    const char* name;
    int scenarios; // 0: the sample object
    int distinct;
    const char* format;
    bool compact; // "Сокращенные перечни сценариев"
    double today; // seconds; < 0: not measured (see note)
    const char* todayNote;
    const char* goal;
};

// "today": the program before the report rendered from the result, on this machine (Release, best of three;
// single runs where one run takes minutes).
const Case kCases[] = {
    {"sample-docx", 0, 0, "docx", false, 0.39, "", "0.3"},
    {"sample-pdf", 0, 0, "pdf", false, 0.49, "", "0.4"},
    {"full300-docx", 300, 0, "docx", false, 3.08, "", "-"},
    {"full300-pdf", 300, 0, "pdf", false, 28.2, "", "1.5x_docx"},
    {"full1000-docx", 1000, 0, "docx", false, 15.0, "", "3"},
    {"full1000-pdf", 1000, 0, "pdf", false, -1, "unfinished_after_30_min", "60"},
    {"full5000-docx", 5000, 0, "docx", false, 71.8, "", "25_and_600_MB"}, // today's peak: 3319 MB
    {"d30-5000-docx", 5000, 30, "docx", false, 3.83, "", "-"},
    {"full5000-compact-docx", 5000, 0, "docx", true, -1, "new", "5"},
    {"full5000-compact-pdf", 5000, 0, "pdf", true, -1, "new", "5"},
};

const Case* FindCase(const QString& name)
{
    for (const Case& c : kCases)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

double BuildSeconds(qint16 id)
{
    QElapsedTimer timer;
    timer.start();
    Connection c;
    const BuildResult r = BuildAll(c, id, {true, true, true, true}, 250);
    if (!r.ok)
        std::fprintf(stderr, "build failed: %s\n", qPrintable(r.error.text));
    return timer.nsecsElapsed() / 1e9;
}

// Zips the .docx's parts again, as its writer would with nothing else to do.
double RezipSeconds(const QString& path, const QString& out)
{
    QuaZip source(path);
    if (!source.open(QuaZip::mdUnzip))
        return 0;
    std::vector<std::pair<QString, QByteArray>> parts;
    for (bool more = source.goToFirstFile(); more; more = source.goToNextFile()) {
        QuaZipFile file(&source);
        file.open(QIODevice::ReadOnly);
        parts.emplace_back(source.getCurrentFileName(), file.readAll());
    }
    QElapsedTimer timer;
    timer.start();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    for (const auto& [name, data] : parts) {
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
        file.write(data);
        file.close();
    }
    zip.close();
    QFile f(out);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    return timer.nsecsElapsed() / 1e9;
}

// Compresses the PDF's deflated streams again and writes a file of the same size.
double RepackPdfSeconds(const QString& path, const QString& out)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray pdf = in.readAll();
    std::vector<QByteArray> streams;
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at + 1)) {
        if (at >= 3 && pdf.mid(at - 3, 3) == "end")
            continue;
        const qsizetype begin = at + 7;
        const qsizetype end = pdf.indexOf("endstream", begin);
        if (end < 0)
            break;
        // Pictures are JPEG (DCTDecode): packed already, they count as bytes to write.
        const qsizetype dictionary = pdf.lastIndexOf(" obj", at);
        const qsizetype flate = pdf.indexOf("/FlateDecode", dictionary);
        if (flate < 0 || flate > at) {
            at = end;
            continue;
        }
        // qUncompress takes the size as a 4-byte prefix, a hint it grows from.
        QByteArray packed(4, '\0');
        const quint32 hint = quint32(qMin<qsizetype>((end - begin) * 4, 1 << 30));
        for (int i = 0; i < 4; ++i)
            packed[i] = char((hint >> (24 - 8 * i)) & 0xFF);
        packed += pdf.mid(begin, end - begin);
        const QByteArray plain = qUncompress(packed);
        if (!plain.isEmpty())
            streams.push_back(plain);
        at = end;
    }
    QElapsedTimer timer;
    timer.start();
    qsizetype packedBytes = 0;
    for (const QByteArray& s : streams)
        packedBytes += qCompress(s).size();
    QFile f(out);
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    f.close();
    return packedBytes >= 0 ? timer.nsecsElapsed() / 1e9 : 0;
}

int PdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray pdf = f.readAll();
    const QByteArray page("/Type /Page");
    int pages = 0;
    for (qsizetype at = pdf.indexOf(page); at >= 0; at = pdf.indexOf(page, at + 1))
        pages += at + page.size() < pdf.size() && pdf[at + page.size()] != 's';
    return pages;
}

int RunCase(const Case& k)
{
    QTemporaryDir home(QStringLiteral("/tmp/zarnel-report-bench-XXXXXX"));
    SetProgramFolder(home.path());
    ConnectionString = DefaultConnectionString();
    QString name;
    qint16 id = 1;
    {
        Connection c;
        if (k.scenarios == 0) {
            id = WriteDemoObject(c);
            name = QString::fromUtf8(kDemoObjectName);
        }
    }
    if (k.scenarios > 0) {
        name = QStringLiteral("Объект %1").arg(k.name);
        bench::AddSeededObject({id, name, k.scenarios, k.distinct, 20240601u, {true, true, true, true}, 250});
    }

    SetCompactScenarioLists(k.compact, false);
    const QString out = home.filePath(QStringLiteral("Отчет.") + QLatin1String(k.format));
    double best = 1e300;
    double cpu = 0;
    double peak = 0;
    for (int run = 0; run < 3; ++run) {
        QFile::remove(out);
        bench::ResetPeakMemory();
        const double cpu0 = CpuSeconds();
        QElapsedTimer timer;
        timer.start();
        const BatchReportOutcome outcome = RunBatchReport({name, out, std::nullopt});
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (outcome.exitCode != BatchReportDone) {
            std::fprintf(stderr, "%s: %s\n", k.name, qPrintable(outcome.message));
            return 1;
        }
        if (seconds < best) {
            best = seconds;
            cpu = CpuSeconds() - cpu0;
        }
        peak = std::max(peak, bench::PeakMegabytes());
        // A run of minutes says enough once.
        if (seconds > 120)
            break;
    }

    double build = 1e300;
    for (int run = 0; run < 3; ++run)
        build = std::min(build, BuildSeconds(id));
    const QString copy = home.filePath(QStringLiteral("floor.bin"));
    const bool pdf = QLatin1String(k.format) == QLatin1String("pdf");
    const double pack = pdf ? RepackPdfSeconds(out, copy) : RezipSeconds(out, copy);
    const double floor = build + pack;

    QString line = QStringLiteral("case=%1 seconds=%2 cpu=%3 peak_mb=%4")
                       .arg(QLatin1String(k.name))
                       .arg(best, 0, 'f', 3)
                       .arg(cpu, 0, 'f', 3)
                       .arg(peak, 0, 'f', 0);
    if (pdf)
        line += QStringLiteral(" pages=%1").arg(PdfPages(out));
    line += QStringLiteral(" floor=%1 ratio=%2").arg(floor, 0, 'f', 3).arg(best / floor, 0, 'f', 1);
    line += k.today >= 0 ? QStringLiteral(" today=%1").arg(k.today, 0, 'f', 2)
                         : QStringLiteral(" today=%1").arg(QLatin1String(*k.todayNote ? k.todayNote : "-"));
    line += QStringLiteral(" goal=%1").arg(QLatin1String(k.goal));
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    PrepareBatchReport(argc, argv);
    QApplication app(argc, argv);
    SetRussianLocale();
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--list"))) {
        for (const Case& k : kCases)
            std::printf("%s\n", k.name);
        return 0;
    }
    const qsizetype at = args.indexOf(QStringLiteral("--case"));
    if (at > 0 && at + 1 < args.size()) {
        const Case* k = FindCase(args[at + 1]);
        if (!k) {
            std::fprintf(stderr, "unknown case %s\n", qPrintable(args[at + 1]));
            return 1;
        }
        return RunCase(*k);
    }

    // One process per case: each starts with a fresh program state and its own peak memory.
    int failed = 0;
    for (const Case& k : kCases) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(app.applicationFilePath(), {QStringLiteral("--case"), QString::fromLatin1(k.name)});
        child.waitForFinished(-1);
        failed += child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0;
    }
    return failed == 0 ? 0 : 1;
}
