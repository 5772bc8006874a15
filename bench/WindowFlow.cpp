/*
 * Drives the program's windows the way a user would. Once installed, Answers stands in for
 * messages, file dialogs and the desktop. Timed starts an action and runs the event loop until a
 * condition holds. TimeOpenResults walks from the title window through the object list, the
 * scenario editor and the indicator window to the results window. It calls Settle between steps so
 * that pending events and deferred deletions finish before the next window is looked up through
 * forms().
 */
#include "WindowFlow.h"

#include "windows/objects/frmLoad.h"
#include "windows/results/BuildDiagrams.h"
#include "windows/results/frmOutput.h"
#include "windows/scenarios/frmBD_Scen.h"
#include "windows/scenarios/frmInput.h"
#include "windows/shell/Startup.h"
#include "windows/shell/frmMain1.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QThread>
#include <cstdio>
#include <cstdlib>

using namespace zarnel;

namespace bench {

namespace {

// False while the form does not exist yet or is hidden.
template <class Form> bool Shown()
{
    Form* f = forms().find<Form>();
    return f && f->isVisible();
}

} // namespace

MsgAnswer Answers::ask(const QString& text, const QString&, MsgIcon, MsgButtons buttons)
{
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
    // Yes/No questions get Yes and every other set of buttons gets OK; the text goes to stderr so
    // that unexpected messages show.
    return buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::OK;
}

void Answers::install()
{
    setMessages(this);
    setFileDialogs(this);
    setDesktop(this);
}

void Settle()
{
    // Runs the events, deletes the objects queued with deleteLater, then runs the events those
    // deletions posted.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

double Timed(const char* step, const std::function<void()>& act, const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    // The clock starts before act, so work act does synchronously counts toward the step.
    act();
    while (!done()) {
        // Waits at most 10 ms for events and sleeps 1 ms between checks; after an hour the process
        // exits with 1.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (timer.elapsed() > 3600 * 1000) {
            std::fprintf(stderr, "%s: no end after an hour\n", step);
            std::exit(1);
        }
        QThread::msleep(1);
    }
    // The time includes settling, so deferred work a step leaves behind is counted.
    Settle();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (step) {
        std::printf("step=%s seconds=%.3f\n", step, seconds);
        std::fflush(stdout);
    }
    return seconds;
}

std::vector<std::pair<std::string, double>> TimeOpenResults(int row)
{
    std::vector<std::pair<std::string, double>> times;
    const auto step = [&times](const char* name, const std::function<void()>& act, const std::function<bool()>& done) {
        times.emplace_back(name, Timed(nullptr, act, done));
    };
    Main();
    forms().find<frmMain1>()->Command1->click(); // "Далее>>"
    Settle();
    frmLoad* load = forms().find<frmLoad>();
    load->Option2->click(); // "объекты из БД"
    Settle();
    load->Tabl_Name->clickCell(row, 1);
    step(
        "open_object", [load] { load->Command1->click(); }, &Shown<frmBD_Scen>);
    frmBD_Scen* editor = forms().find<frmBD_Scen>();
    step(
        "indicator_window", [editor] { editor->Command6->click(); }, &Shown<frmInput>);
    frmInput* input = forms().find<frmInput>();
    // Both must hold: the results window showing while the build still runs does not end the step.
    step(
        "build_to_results", [input] { input->Command1->click(); },
        [] { return !BuildDiagramsRunning() && Shown<frmOutput>(); });
    Settle();
    return times;
}

void OpenResults(int row, bool timed)
{
    // Prints only after the whole walk, not as each step ends.
    for (const auto& [step, seconds] : TimeOpenResults(row))
        if (timed)
            std::printf("step=%s seconds=%.3f\n", step.c_str(), seconds);
    std::fflush(stdout);
}

} // namespace bench
