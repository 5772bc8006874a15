// The real services as the user meets them. File dialogs where the desktop offers none of its own (Qt's dialog):
// they start where they are told, with no stray file name, and every word of the file list is Russian whatever the
// system's locale (the tests run under C.UTF-8). The progress window shows its whole title.

#include "components/Services.h"
#include "core/Formats.h"
#include "core/QtTranslation.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

using namespace zarnel;

namespace {

struct Shown {
    QString folder;
    QString fileName;
    QStringList rows; // "name|size|type|date" of every entry of the detail view
};

// Opens the real dialog with call(), reads it once its folder is listed, and cancels it.
Shown readDialog(const std::function<QString()>& call, int entries)
{
    Shown shown;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        const auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        const QAbstractItemModel* model = view ? view->model() : nullptr;
        if (!model || model->rowCount(view->rootIndex()) < entries)
            return;
        poll.stop();
        shown.folder = dialog->directory().absolutePath();
        if (const auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            shown.fileName = edit->text();
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            QStringList cells;
            for (int column = 0; column < 4; ++column)
                cells << model->index(row, column, view->rootIndex()).data().toString();
            shown.rows << cells.join(u'|');
        }
        shown.rows.sort();
        dialog->reject();
    });
    poll.start();
    const QString chosen = call();
    if (!chosen.isEmpty())
        shown.rows << QStringLiteral("chosen: ") + chosen;
    return shown;
}

} // namespace

class tst_Services : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        SetRussianLocale();
        LoadQtTranslation();
    }

    void openDialogListsInRussian()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Расчеты")));
        QFile table(dir.filePath(QStringLiteral("сценарии.abc")));
        QVERIFY(table.open(QIODevice::WriteOnly) && table.write(QByteArray(2048, 'x')) == 2048);
        table.close();

        const Shown shown = readDialog(
            [&] {
                return fileDialogs().getOpenFileName(QStringLiteral("Импорт сценариев"), dir.path(), "Все файлы (*)");
            },
            2);
        QCOMPARE(shown.folder, QDir(dir.path()).absolutePath());
        QCOMPARE(shown.fileName, QString());
        QCOMPARE(shown.rows.size(), 2);
        const QStringList folder = shown.rows[0].split(u'|');
        const QStringList file = shown.rows[1].split(u'|');
        QCOMPARE(folder.value(0), QStringLiteral("Расчеты"));
        QCOMPARE(folder.value(2), QStringLiteral("Папка"));
        QCOMPARE(file.value(0), QStringLiteral("сценарии.abc"));
        // Sizes and dates as the program writes numbers: no "Dec", no "KiB".
        const QDateTime modified = QFileInfo(table.fileName()).lastModified();
        QCOMPARE(file.value(3), QLocale().toString(modified, QLocale::ShortFormat));
        // The type: the desktop's Russian description, or "Файл ABC" where it has none.
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        QVERIFY2(!file.value(2).isEmpty() && !file.value(2).contains(QRegularExpression("[a-z]")),
                 qPrintable(file.value(2)));
        for (const QString& text : {folder.value(3), file.value(1), file.value(3)})
            QVERIFY2(!text.isEmpty() && !text.contains(latin), qPrintable(text));
    }

    void saveDialogProposesTheName()
    {
        QTemporaryDir dir;
        const Shown shown = readDialog(
            [&] {
                return fileDialogs().getSaveFileName(QStringLiteral("Сохранить отчет"),
                                                     dir.filePath("Отчет - Склад.docx"),
                                                     QStringLiteral("Документы Word (*.docx)"));
            },
            0);
        QCOMPARE(shown.folder, QDir(dir.path()).absolutePath());
        QCOMPARE(shown.fileName, QStringLiteral("Отчет - Склад.docx"));
        QCOMPARE(shown.rows, QStringList());
    }

    // Wide enough for its title in bold beside a title bar's icon and three buttons.
    void progressShowsItsWholeTitle()
    {
        const QString title = QStringLiteral("Вывод результатов в MWord");
        progress().start(QStringLiteral("Идет формирование отчета..."), title, 10);
        QProgressDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->windowTitle() == title)
                dialog = d;
        if (!dialog)
            progress().finish();
        QVERIFY(dialog);
        dialog->show();
        QFont bold = dialog->font();
        bold.setBold(true);
        const int needed =
            QFontMetrics(bold).horizontalAdvance(title) + 4 * dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        const int width = dialog->width();
        progress().finish();
        QVERIFY2(width >= needed, qPrintable(QString::number(width)));
    }
};

QTEST_MAIN(tst_Services)
#include "tst_Services.moc"
