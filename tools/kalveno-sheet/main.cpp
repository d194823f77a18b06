// kalveno-sheet --new APP --dump
//
// Lays out a new worksheet of the application APP (its short name, as "LIFTB") the way File New
// does, on the worksheet model alone, and prints it as JSON. Needs no display.
#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <cstdio>

#include "applications/catalogue.h"
#include "applications/template_frame.h"
#include "applications/worksheet_dump.h"
#include "shell/globals.h"

namespace {

int usage() {
    std::fputs("usage: kalveno-sheet --new APP --dump\n", stderr);
    return 2;
}

QString knownApplications() {
    QStringList names;
    for (int code : kalv::app::ApplicationsInAlphabeticalOrder())
        names << kalv::app::ApplicationShortName(code);
    return names.join(QStringLiteral(", "));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    QString name;
    bool dump = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--new") && i + 1 < args.size()) {
            name = args[++i];
        } else if (args[i] == QStringLiteral("--dump")) {
            dump = true;
        } else {
            return usage();
        }
    }
    if (name.isEmpty() || !dump) return usage();

    using namespace kalv::app;
    const int code = ApplicationCode(name);
    if (code == 0) {
        std::fprintf(stderr, "kalveno-sheet: unknown application \"%s\"; the applications are %s\n",
                     qPrintable(name), qPrintable(knownApplications()));
        return 1;
    }

    Globals& g = globals();
    fillLabelTables(g);
    g.DataFolder = QDir::currentPath() + u'/';
    g.CurrentInputFile = g.DataFolder + QStringLiteral("Untitled.KVL");
    const auto ws = BuildWorksheetWithoutWindow(code);
    if (!ws) {
        std::fprintf(stderr, "kalveno-sheet: the %s worksheet has no template in this build\n",
                     qPrintable(name));
        return 1;
    }
    const QByteArray json = WorksheetJson(*ws);
    std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), stdout);
    return 0;
}
