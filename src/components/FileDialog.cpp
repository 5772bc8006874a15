#include "components/FileDialog.h"

#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QRegularExpression>
#include <QTreeView>

#include <array>

namespace zarnel {

namespace {

// QFileSystemModel's columns.
enum Column { Name, Size, Type, Modified };

// shown: the model's own text, the description the desktop gives ("Документ Word") where it has a Russian one.
QString TypeText(const QFileInfo& info, const QString& shown)
{
    if (info.isRoot())
        return QStringLiteral("Диск");
    if (info.isDir())
        return QStringLiteral("Папка");
    static const QRegularExpression cyrillic(QStringLiteral("[А-Яа-яЁё]"));
    if (shown.contains(cyrillic))
        return shown;
    return info.suffix().isEmpty() ? QStringLiteral("Файл") : QStringLiteral("Файл ") + info.suffix().toUpper();
}

// "2,00 КБ": Qt's Russian locale data has only the English units.
QString SizeText(qint64 bytes)
{
    static const std::array<const char*, 5> units{"байт", "КБ", "МБ", "ГБ", "ТБ"};
    double size = double(bytes);
    size_t unit = 0;
    while (size >= 1024 && unit + 1 < units.size()) {
        size /= 1024;
        ++unit;
    }
    const QLocale locale;
    return (unit == 0 ? locale.toString(bytes) : locale.toString(size, 'f', 2)) + u' ' + QString::fromUtf8(units[unit]);
}

} // namespace

QVariant RussianFileColumns::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || index.column() == Name)
        return QIdentityProxyModel::data(index, role);
    const QFileInfo info = files->fileInfo(mapToSource(index));
    const QLocale locale;
    switch (index.column()) {
    case Size:
        return info.isDir() ? QString() : SizeText(info.size());
    case Type:
        return TypeText(info, QIdentityProxyModel::data(index, role).toString());
    case Modified:
        return locale.toString(info.lastModified(), QLocale::ShortFormat);
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

FileDialog::FileDialog(QWidget* parent, const QString& caption, const QString& path, const QString& filter)
    : QFileDialog(parent, caption, path, filter)
{
}

void FileDialog::showEvent(QShowEvent* e)
{
    // Qt's own dialog has its widgets by now; a desktop's dialog takes no proxy model.
    if (!proxyModel()) {
        setProxyModel(new RussianFileColumns(this));
        // Wide enough for a date, a size and a type such as "Текстовый документ" beside the names.
        if (auto* view = findChild<QTreeView*>(QStringLiteral("treeView"))) {
            const QFontMetrics metrics(view->font());
            const int padding = metrics.horizontalAdvance(QStringLiteral("0000"));
            QHeaderView* header = view->header();
            header->resizeSection(Size, metrics.horizontalAdvance(QStringLiteral("1 000,00 КБ")) + padding);
            header->resizeSection(Type, metrics.horizontalAdvance(QStringLiteral("Текстовый документ")) + padding);
            header->resizeSection(Modified, metrics.horizontalAdvance(QStringLiteral("00.00.0000 00:00")) + padding);
            resize(std::max(width(), header->sectionSize(Size) + header->sectionSize(Type) +
                                         header->sectionSize(Modified) + 2 * header->sectionSize(Name)),
                   height());
        }
    }
    QFileDialog::showEvent(e);
}

} // namespace zarnel
