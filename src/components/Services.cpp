/*
 * Provides the program's message boxes, file dialogs, desktop calls, progress dialog and login
 * dialog behind interfaces. Each service is reached through an accessor over a file-scope pointer
 * that starts at a Qt-backed implementation. A setter swaps in another implementation, and passing
 * null restores the Qt one, so MsgBox, ShowDbError and other callers work whichever is installed.
 * Each Qt implementation parents its dialog to the active window. RealProgress alone keeps state
 * between calls and expects start, then any number of advance calls, then finish.
 */
#include "components/Services.h"

#include "core/Database.h"
#include "components/FileDialog.h"
#include "components/UserInputHold.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyle>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace zarnel {

namespace {

class RealMessages : public IMessages {
public:
    // Button captions are Russian. For YesNo, Enter means Да, and Escape or closing the box counts
    // as Нет, because anything but a click on Да answers No.
    MsgAnswer ask(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(title);
        box.setText(text);
        switch (icon) {
        case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        }
        if (buttons == MsgButtons::YesNo) {
            QPushButton* yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
            QPushButton* no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
            box.setDefaultButton(yes);
            box.setEscapeButton(no);
            box.exec();
            return box.clickedButton() == yes ? MsgAnswer::Yes : MsgAnswer::No;
        }
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.exec();
        return MsgAnswer::OK;
    }
};

class RealFileDialogs : public IFileDialogs {
public:
    QString getSaveFileName(const QString& caption, const QString& proposedPath, const QString& filter) override
    {
        FileDialog dialog(QApplication::activeWindow(), caption, proposedPath, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        return chosen(dialog);
    }
    QString getOpenFileName(const QString& caption, const QString& folder, const QString& filter) override
    {
        FileDialog dialog(QApplication::activeWindow(), caption, folder, filter);
        dialog.setFileMode(QFileDialog::ExistingFile);
        return chosen(dialog);
    }

private:
    // An empty string means the user cancelled. When several files are selected, only the first is
    // returned.
    static QString chosen(FileDialog& dialog)
    {
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    }
};

class RealDesktop : public IDesktop {
public:
    bool openDocument(const QString& path) override
    {
        // Opens the path with the platform's associated program; the result is false when no
        // handler accepts it.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        // Starts the program without waiting for it; the result only says whether it started.
        return QProcess::startDetached(program, arguments);
    }
};

// Shown only when the work takes more than a moment; while the report holds the user's input back, its own
// "Отмена" must still be clickable.
class RealProgress : public IProgress {
public:
    // Replaces any dialog left from an earlier start, so a start without a finish does not leave
    // two dialogs open. A maximum below 1 becomes 1, so the bar always has a range.
    void start(const QString& label, const QString& title, int maximum) override
    {
        // Deleting through data() does nothing when the dialog is already gone, and the QPointer
        // turns null once the dialog is destroyed.
        delete m_dialog.data();
        m_dialog = new QProgressDialog(label, QStringLiteral("Отмена"), 0, std::max(maximum, 1),
                                       QApplication::activeWindow());
        m_dialog->setWindowTitle(title);
        // Sized to its label and button, the window would be too narrow for its title beside the title bar's icon
        // and buttons ("Вывод … MWord").
        QFont titleFont = m_dialog->font();
        titleFont.setBold(true);
        const int titleBar = m_dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        // The width of the bold title plus five title-bar heights leaves room for the icon and the
        // bar's buttons: a 200 px title with 30 px bars gives a 350 px minimum.
        m_dialog->setMinimumWidth(QFontMetrics(titleFont).horizontalAdvance(title) + 5 * titleBar);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        // The dialog appears only after half a second. With autoClose and autoReset off, reaching
        // the maximum neither hides nor resets it, so only finish or the next start removes it.
        m_dialog->setMinimumDuration(500);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        // The exemption lets this dialog take input while the hold is active, for as long as
        // m_exempt lives, which is until finish.
        m_exempt = std::make_unique<UserInputHold::Exemption>(m_dialog.data());
    }
    bool advance(int value) override
    {
        // Without a started dialog the work simply goes on, since true means continue.
        if (!m_dialog)
            return true;
        // Values past the maximum are clamped, so the bar stops at full.
        m_dialog->setValue(std::min(value, m_dialog->maximum()));
        // Lets the dialog paint and receive the Отмена click. Events handled here may destroy the
        // dialog, which is why it is checked for null again below.
        QCoreApplication::processEvents();
        return m_dialog && !m_dialog->wasCanceled();
    }
    void finish() override
    {
        // The exemption is released before the dialog it refers to is deleted.
        m_exempt.reset();
        delete m_dialog.data();
    }

private:
    QPointer<QProgressDialog> m_dialog;
    std::unique_ptr<UserInputHold::Exemption> m_exempt;
};

class RealLoginDialog : public ILoginDialog {
public:
    // Returns the typed user name trimmed and the password exactly as typed. The result is nullopt
    // when the dialog is cancelled or the name is blank. Focus goes to the password field when a
    // user name is already known.
    std::optional<LoginAnswer> askLogin(const QString& dataSource, const QString& user, const QString& reason) override
    {
        QDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle(QStringLiteral("Вход на сервер базы данных"));
        auto* form = new QFormLayout(&dialog);
        auto* why = new QLabel(QStringLiteral("Источник данных «") + dataSource + QStringLiteral("».\n") + reason,
                               &dialog);
        why->setWordWrap(true);
        form->addRow(why);
        auto* userEdit = new QLineEdit(user, &dialog);
        auto* passwordEdit = new QLineEdit(&dialog);
        passwordEdit->setEchoMode(QLineEdit::Password);
        form->addRow(QStringLiteral("Пользователь:"), userEdit);
        form->addRow(QStringLiteral("Пароль:"), passwordEdit);
        auto* buttons = new QDialogButtonBox(&dialog);
        buttons->addButton(QStringLiteral("Подключиться"), QDialogButtonBox::AcceptRole);
        buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        form->addRow(buttons);
        (user.isEmpty() ? userEdit : passwordEdit)->setFocus();
        // The minimum width is set before adjustSize, so the wrapped reason gets its height at
        // that width.
        dialog.setMinimumWidth(460);
        dialog.adjustSize();
        if (dialog.exec() != QDialog::Accepted || userEdit->text().trimmed().isEmpty())
            return std::nullopt;
        return LoginAnswer{userEdit->text().trimmed(), passwordEdit->text()};
    }
};

// The Qt implementations live for the whole program; the pointers start at them and the setters
// fall back to them on null.
RealMessages g_realMessages;
RealFileDialogs g_realDialogs;
RealDesktop g_realDesktop;
IMessages* g_messages = &g_realMessages;
IFileDialogs* g_dialogs = &g_realDialogs;
IDesktop* g_desktop = &g_realDesktop;
RealProgress g_realProgress;
IProgress* g_progress = &g_realProgress;
RealLoginDialog g_realLogin;
ILoginDialog* g_login = &g_realLogin;

} // namespace

IMessages& messages() { return *g_messages; }
// Because null restores the Qt implementation, the accessors never dereference null.
void setMessages(IMessages* m) { g_messages = m ? m : &g_realMessages; }
IFileDialogs& fileDialogs() { return *g_dialogs; }
void setFileDialogs(IFileDialogs* d) { g_dialogs = d ? d : &g_realDialogs; }
IDesktop& desktop() { return *g_desktop; }
void setDesktop(IDesktop* d) { g_desktop = d ? d : &g_realDesktop; }
IProgress& progress() { return *g_progress; }
void setProgress(IProgress* p) { g_progress = p ? p : &g_realProgress; }
ILoginDialog& loginDialog() { return *g_login; }
void setLoginDialog(ILoginDialog* d) { g_login = d ? d : &g_realLogin; }

MsgAnswer MsgBox(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons)
{
    return messages().ask(text, title, icon, buttons);
}

void ShowDbError(const DbError& error)
{
    // Conflicts are shown with the warning icon; all other failures are shown as critical.
    MsgBox(DbErrorText(error), QStringLiteral("Внимание!!!"),
           IsConflict(error.cause) ? MsgIcon::Exclamation : MsgIcon::Critical);
}

} // namespace zarnel
