/*
 * Helpers for GUI tests: they drain pending events, save screenshots, capture the output of
 * external programs, and search grid columns and image pixels.
 */
#include "Helpers.h"

#include "components/FlexGrid.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QProcess>
#include <cstdlib>

namespace testing {

void settle()
{
    QCoreApplication::processEvents();
    // processEvents does not deliver DeferredDelete events, so they are sent explicitly. The
    // second pass handles whatever the deletions posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QString screenshotFolder()
{
    const QString folder = qEnvironmentVariable("ZARNEL_SCREENSHOTS");
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

bool saveScreen(const QString& folder, const QString& name)
{
    // Ten rounds of 50 ms give the windows about half a second to paint.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(50);
    }
    // Window id 0 grabs the whole primary screen.
    return QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(name));
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // If the program does not finish within 30 s, whatever output it produced so far is returned.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

int rowOf(const zarnel::FlexGrid* grid, const QString& text, int column)
{
    // Rows start at 1 to skip the header row 0.
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, column) == text)
            return r;
    return -1;
}

QVector<QPoint> pixelsOf(const QImage& image, const QColor& colour, int tolerance)
{
    QVector<QPoint> found;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (std::abs(qRed(line[x]) - colour.red()) + std::abs(qGreen(line[x]) - colour.green()) +
                    std::abs(qBlue(line[x]) - colour.blue()) <=
                tolerance)
                found.append(QPoint(x, y));
    }
    return found;
}

int pixelsNear(const QImage& image, const QColor& colour, int tolerance)
{
    return int(pixelsOf(image, colour, tolerance).size());
}

} // namespace testing
