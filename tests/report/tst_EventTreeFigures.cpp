// The event trees in the documents: a figure per tree right after the report's scenario table, numbered with the
// report's other figures (or by hand), in .docx and PDF; and a tree's own figure document.

#include "DocumentLines.h"
#include "ResultsFixture.h"

#include "TestHome.h"
#include "TreeFixture.h"
#include "components/DocxWriter.h"
#include "core/EventTreeStore.h"
#include "core/ReportOptions.h"
#include "gui/DocxReader.h"
#include "gui/Scripted.h"
#include "report/EventTreeFigures.h"
#include "report/WordReport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace zarnel;
using namespace testing;

namespace {

// An object with the example tree linked to its scenarios and a tree without branches.
ReportObject objectWithTrees()
{
    ObjectBuilder tank = object(QStringLiteral("Резервуарный парк"), 50);
    // Three scenarios, each with its own count of fatalities, give the report a scenario table.
    tank.scenario(QStringLiteral("С1"), 1, QStringLiteral("Огненный шар")).kills(2);
    tank.scenario(QStringLiteral("С2"), 1, QStringLiteral("Взрыв ТВС")).kills(5);
    tank.scenario(QStringLiteral("С3"), 1, QStringLiteral("Пожар-вспышка")).kills(1);
    Connection c;
    EventTree pipe;
    pipe.name = QStringLiteral("Разгерметизация трубопровода");
    pipe.frequency = 3e-6;
    // Both trees are stored: the example tree and pipe, which has only a name and a frequency.
    // qFatal stops the whole run if either one is not stored, since every test here needs them.
    for (const EventTree& t : {exampleTree(1, 2, 3), pipe})
        if (!SaveEventTree(c, tank.id(), t).saved())
            qFatal("tree not stored");
    // The object is read back through the same connection, so it comes with the trees just stored.
    return ReadReportObject(c, tank.id()).value();
}

// Picture widths vary with the fonts: "[*]" stands for any width within the page.
QStringList withoutPictureWidths(const DocxReader& reader)
{
    QStringList lines = documentLines(reader);
    for (QString& l : lines)
        l.replace(QRegularExpression(QStringLiteral("^\\[[0-9.]+\\]")), QStringLiteral("[*]"));
    return lines;
}

} // namespace

class tst_EventTreeFigures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_home = std::make_unique<TestHome>(); }
    void cleanup()
    {
        // Caption numbering is set back to automatic, so the "by hand" row does not carry over
        // into the next test.
        SetManualCaptionNumbers(false, false);
        m_home.reset();
    }

    void figuresAfterTheScenarioTable_data()
    {
        QTest::addColumn<bool>("manual");
        QTest::newRow("numbered") << false;
        QTest::newRow("by hand") << true;
    }

    void figuresAfterTheScenarioTable()
    {
        QFETCH(bool, manual);
        SetManualCaptionNumbers(manual, false);
        ResultsFixture results;
        // Only the first of the five kinds is enabled, so the report holds that kind's two charts
        // besides the trees.
        results.enable({true, false, false, false, false});
        DocxWriter writer;
        QVERIFY(WriteReport(writer, objectWithTrees(), 50, results.results));
        DocxReader reader;
        QVERIFY(reader.loadData(writer.toDocx()));
        const QStringList lines = withoutPictureWidths(reader);
        const qsizetype table = lines.indexOf(QStringLiteral("<table 4x3>"));
        QVERIFY(table > 0);
        const QStringList figures =
            manual ? QStringList{"[*]|-|12|center",
                                 "Рис. ____ - Дерево событий «Полное разрушение резервуара»|-|12|center",
                                 "|-|12|center", "[*]|-|12|center",
                                 "Рис. ____ - Дерево событий «Разгерметизация трубопровода»|-|12|center"}
                   : QStringList{"[*]|-|12|center",
                                 "Рисунок 1 – Дерево событий «Полное разрушение резервуара»|-|12|center",
                                 "|-|12|center", "[*]|-|12|center",
                                 "Рисунок 2 – Дерево событий «Разгерметизация трубопровода»|-|12|center"};
        // The figures start two lines after the scenario table: picture, caption, an empty
        // paragraph, then the second picture and caption. The tree without branches gets a figure
        // too.
        QCOMPARE(lines.mid(table + 2, figures.size()), figures);
        // The report's text resumes one line after the last caption.
        QVERIFY(lines.at(table + 2 + figures.size() + 1).startsWith(QStringLiteral("Количество людей")));
        // The charts' figures count on after the trees'.
        const QString fn = QStringLiteral("Интегральная функция распределения числа погибших при расчетных аварийных "
                                          "сценариях, диаграмма F/>=n гибели|-|12|center");
        // The chart captions go on from 3 after the trees' 1 and 2. In manual mode every caption
        // keeps the placeholder.
        QVERIFY(lines.contains((manual ? QStringLiteral("Рис. ____ - ") : QStringLiteral("Рисунок 3 – ")) + fn));
        // Each picture within the page's text width, kept on the page of its caption.
        const QList<DocxReader::Paragraph> paragraphs = reader.paragraphs();
        int pictures = 0;
        for (const DocxReader::Paragraph& p : paragraphs)
            for (const DocxReader::Picture& picture : p.pictures) {
                // The limits are the page's text area plus a hair of rounding: a width of 425.3
                // against 425.2 pt.
                QVERIFY(picture.widthPt <= 425.3 && picture.heightPt <= 640.1);
                ++pictures;
            }
        QCOMPARE(pictures, 2 + 2); // the trees and the fatalities' two charts
    }

    void reportAsPdf()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) not on PATH");
        ResultsFixture results;
        results.enable({true, false, false, false, false});
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("отчет.pdf"));
        QString error;
        QVERIFY2(SaveReport(path, objectWithTrees(), 50, results.results, &error), qPrintable(error));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        // simplified joins lines and collapses runs of blanks, so a caption that PDF layout breaks
        // across lines still matches.
        const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
        QVERIFY2(text.contains(QStringLiteral("Рисунок 1 – Дерево событий «Полное разрушение резервуара»")),
                 qPrintable(text.left(2000)));
        QVERIFY(text.contains(QStringLiteral("Рисунок 2 – Дерево событий «Разгерметизация трубопровода»")));
    }

    void treeAloneInADocument()
    {
        ScriptedMessages messages;
        ScriptedFileDialogs dialogs;
        RecordingDesktop desktop;
        const QTemporaryDir dir;
        // The answer has no suffix. The saved path below shows that .docx was added.
        dialogs.answers << dir.filePath(QStringLiteral("рисунок"));
        ExportEventTreeToWord(exampleTree(1, 2, 3));
        QCOMPARE(dialogs.proposed.size(), 1);
        // The proposed name is built from the tree's name, without the guillemets the caption
        // uses.
        QVERIFY(dialogs.proposed.first().endsWith(QStringLiteral("Рисунок - Дерево событий Полное разрушение "
                                                                 "резервуара.docx")));
        const QString saved = dir.filePath(QStringLiteral("рисунок.docx"));
        QCOMPARE(desktop.opened, QStringList{saved});
        DocxReader reader;
        QVERIFY(reader.load(saved));
        const QStringList lines = withoutPictureWidths(reader);
        // The document opens with the picture, ahead of its caption.
        QCOMPARE(lines.first(), QStringLiteral("[*]|-|12|center"));
        QVERIFY(
            lines.contains(QStringLiteral("Рисунок 1 – Дерево событий «Полное разрушение резервуара»|-|12|center")));
        const DocxReader::Picture picture = reader.paragraphs().first().pictures.first();
        // The picture keeps its proportions at the width the tree needs, within the page.
        QVERIFY(picture.widthPt > 300 && picture.widthPt <= 425.3);
        // The shown size keeps the pixel size's proportions to within 0.01.
        QVERIFY(std::fabs(picture.widthPt / picture.heightPt -
                          double(picture.pixelSize.width()) / picture.pixelSize.height()) < 0.01);
        QCOMPARE(messages.calls.size(), 0);
    }

private:
    std::unique_ptr<TestHome> m_home;
};

QTEST_MAIN(tst_EventTreeFigures)
#include "tst_EventTreeFigures.moc"
