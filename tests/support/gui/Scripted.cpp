/*
 * Implements the scripted service objects and the window test bench declared in Scripted.h. Each
 * constructor registers the object through the matching zarnel::set call, and each destructor
 * registers nullptr, so a service object is in force only while it lives. Every call is appended
 * to public lists that tests inspect afterwards. Answers are popped from the front of queues, and
 * a message or login question that meets an empty queue is counted in unexpected and fails the
 * running test. WindowTestBench holds a TestHome and a ScriptedMessages from start() to finish(),
 * and finish() unloads all windows before it reads the unexpected count.
 */
#include "Scripted.h"

#include "components/Form.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

namespace testing {

ScriptedMessages::ScriptedMessages() { zarnel::setMessages(this); }
ScriptedMessages::~ScriptedMessages() { zarnel::setMessages(nullptr); }

// Records the call and runs the onAsk hook before picking an answer, so the hook sees the windows
// even for plain notices.
zarnel::MsgAnswer ScriptedMessages::ask(const QString& text, const QString& title, zarnel::MsgIcon icon,
                                        zarnel::MsgButtons buttons)
{
    const MessageCall call{text, title, icon, buttons};
    calls.append(call);
    if (m_onAsk)
        m_onAsk(call);
    // OK-only notices are answered without touching the queue, so tests queue answers only for
    // real questions; a queued Yes is still there for the next question.
    if (buttons == zarnel::MsgButtons::OK)
        return zarnel::MsgAnswer::OK;
    // With nothing queued the question is counted and fails the test, then gets No so the caller
    // follows its refusing branch instead of hanging.
    if (m_answers.isEmpty()) {
        ++unexpected;
        QTest::qFail(qPrintable(QStringLiteral("unexpected question: ") + text), __FILE__, __LINE__);
        return zarnel::MsgAnswer::No;
    }
    return m_answers.takeFirst();
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const MessageCall& c : calls)
        out << c.text;
    return out;
}

ScriptedFileDialogs::ScriptedFileDialogs() { zarnel::setFileDialogs(this); }
ScriptedFileDialogs::~ScriptedFileDialogs() { zarnel::setFileDialogs(nullptr); }

QString ScriptedFileDialogs::getSaveFileName(const QString& caption, const QString& proposedPath, const QString&)
{
    captions << caption;
    proposed << proposedPath;
    // An empty queue yields an empty string, which callers take as a cancelled dialog.
    return answers.isEmpty() ? QString() : answers.takeFirst();
}

ScriptedProgress::ScriptedProgress() { zarnel::setProgress(this); }
ScriptedProgress::~ScriptedProgress() { zarnel::setProgress(nullptr); }

void ScriptedProgress::start(const QString& label, const QString& title, int max)
{
    labels << label;
    titles << title;
    maximum = max;
}

bool ScriptedProgress::advance(int value)
{
    values << value;
    // The count of advance calls is compared after appending: cancelAt 3 returns true, true,
    // false, and later calls also return false; cancelAt 0 never cancels.
    return cancelAt == 0 || int(values.size()) < cancelAt;
}

void ScriptedProgress::finish()
{
    ++finished;
}

QString ScriptedFileDialogs::getOpenFileName(const QString& caption, const QString& folder, const QString& filter)
{
    // Shares the save dialog's records and queue, so the folder is recorded in proposed and the
    // answer is taken from answers.
    return getSaveFileName(caption, folder, filter);
}

ScriptedLogin::ScriptedLogin() { zarnel::setLoginDialog(this); }
ScriptedLogin::~ScriptedLogin() { zarnel::setLoginDialog(nullptr); }

std::optional<zarnel::LoginAnswer> ScriptedLogin::askLogin(const QString& dataSource, const QString&,
                                                           const QString& reason)
{
    dataSources << dataSource;
    reasons << reason;
    // An unqueued login question fails the test and returns nullopt, the same value a queued
    // cancel would give.
    if (answers.isEmpty()) {
        ++unexpected;
        QTest::qFail("unexpected login question", __FILE__, __LINE__);
        return std::nullopt;
    }
    return answers.takeFirst();
}

RecordingDesktop::RecordingDesktop() { zarnel::setDesktop(this); }
RecordingDesktop::~RecordingDesktop() { zarnel::setDesktop(nullptr); }

bool RecordingDesktop::openDocument(const QString& path)
{
    opened << path;
    return canOpen;
}

bool RecordingDesktop::startProgram(const QString& program, const QStringList&)
{
    started << program;
    return canStart;
}

void resetWindows()
{
    zarnel::forms().reset();
    // Posted deletions are flushed explicitly because unloaded windows deleted later would
    // otherwise outlive the test; processEvents then handles any other pending events.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

WindowTestBench::WindowTestBench() = default;
WindowTestBench::~WindowTestBench() = default;

void WindowTestBench::start()
{
    m_home = std::make_unique<TestHome>();
    m_messages = std::make_unique<ScriptedMessages>();
}

void WindowTestBench::finish()
{
    resetWindows();
    // Windows are unloaded first so questions asked while they close are still recorded, and the
    // count is read before the messages object is destroyed.
    const int unexpected = m_messages ? m_messages->unexpected : 0;
    m_messages.reset();
    m_home.reset();
    // The check comes after the resets because a failing QVERIFY2 returns at once, and the
    // services must already be unregistered by then.
    QVERIFY2(unexpected == 0, qPrintable(QStringLiteral("%1 messages nobody queued").arg(unexpected)));
}

} // namespace testing
