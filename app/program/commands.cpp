#include "program/commands.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <array>

namespace kalv::app {

namespace {

std::array<CommandRoutine, std::size_t(Command::Count)>& routines() {
    static std::array<CommandRoutine, std::size_t(Command::Count)> table;
    return table;
}

std::array<QPointer<QWidget>, std::size_t(Form::Count)>& forms() {
    static std::array<QPointer<QWidget>, std::size_t(Form::Count)> table;
    return table;
}

}  // namespace

void bindCommand(Command command, CommandRoutine routine) {
    routines()[std::size_t(command)] = std::move(routine);
}

bool isBound(Command command) { return bool(routines()[std::size_t(command)]); }

CommandRoutine boundRoutine(Command command) { return routines()[std::size_t(command)]; }

void runCommand(Command command) {
    // A copy, so that a routine that rebinds its own command stays alive while it runs.
    const CommandRoutine routine = routines()[std::size_t(command)];
    if (routine) routine();
}

void setLoadedForm(Form form, QWidget* window) { forms()[std::size_t(form)] = window; }

QWidget* loadedForm(Form form) { return forms()[std::size_t(form)].data(); }

void unloadForm(Form form) {
    QPointer<QWidget>& slot = forms()[std::size_t(form)];
    QWidget* window = slot.data();
    slot.clear();
    if (!window) return;
    // A child of the main window sits in its own sub-window frame, which goes with it.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) window = frame;
    window->close();
    window->deleteLater();
}

}  // namespace kalv::app
