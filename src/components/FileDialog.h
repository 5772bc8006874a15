#pragma once
// The program's file dialog. Where the desktop offers no dialog of its own, Qt draws one whose Russian
// translation leaves the file types ("Folder") in English and whose sizes and dates follow the system's locale
// ("13 Dec") rather than the program's; this one shows them in Russian. A desktop's own dialog stays as it is.

#include <QFileDialog>
#include <QIdentityProxyModel>

namespace zarnel {

// The type, size and date columns of Qt's file system model, in the words and formats of the program's locale.
class RussianFileColumns : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override;
};

class FileDialog : public QFileDialog {
    Q_OBJECT
public:
    // path: a folder, or a file in an existing folder to propose its name.
    FileDialog(QWidget* parent, const QString& caption, const QString& path, const QString& filter);

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace zarnel
