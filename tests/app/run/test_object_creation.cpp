// Error 429 as a newcomer meets it: a library whose class is not registered, or whose registered
// file is gone, is named with the command that registers it, and running that command as the
// message writes it makes the next run compute.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "bin_dir.h"
#include "qfive_input.h"
#include "run/library_classes.h"
#include "run/object_creation.h"
#include "run/run_command.h"
#include "run_test_support.h"
#include "temp_dir.h"

namespace kalv::app {
namespace {

// Checks the exact 429 text CannotCreateObjectText builds for each state: not registered,
// registered to a file that is gone, a library with no file beside the program, and a registered
// file that is there, which gets the bare message with no command.
TEST(ObjectCreation, The429TextNamesTheLibraryAndTheCommandWhereRegisteringMendsIt) {
    const test::TempDir program, gone;
    const std::string folder = program.path().string();
    // Only KalvModelCalc.so is written into the program folder, so Kalvlib4.so is absent, as the
    // fourth case's "there is none beside the program" expects.
    test::writeFile(program.file("KalvModelCalc.so"), "the component");
    // The gone folder holds no such file, so this path stands for a registration whose file is not
    // there.
    const std::string goneFile = gone.file("KalvModelCalc.so");
    const std::string there = program.file("KalvModelCalc.so");
    // QString::arg replaces every %1, so both the tool and the library are quoted inside the
    // program folder.
    const QString command = QStringLiteral("'%1/kalv-regsvr' '%1/KalvModelCalc.so'")
                                .arg(QString::fromStdString(folder));
    const QString libCommand =
        QStringLiteral("'%1/kalv-regsvr' '%1/Kalvlib4.so'").arg(QString::fromStdString(folder));
    struct Case {
        const LibraryClass& c;
        // std::nullopt and an empty string are both expected to give the same not-registered text.
        std::optional<std::string> registered;
        QString text;
    };
    const Case cases[] = {
        {ModelCalcClass(), std::nullopt,
         QStringLiteral("ActiveX component can't create object (KalvModelCalc.so, the "
                        "model-calculation component, is not registered.  Register it (") +
             command + QStringLiteral(").)")},
        {ModelCalcClass(), std::string(),
         QStringLiteral("ActiveX component can't create object (KalvModelCalc.so, the "
                        "model-calculation component, is not registered.  Register it (") +
             command + QStringLiteral(").)")},
        {ModelCalcClass(), goneFile,
         QStringLiteral("ActiveX component can't create object (KalvModelCalc.so, the "
                        "model-calculation component, is registered as ") +
             QString::fromStdString(goneFile) +
             QStringLiteral(", which is not there.  Register the one beside the program (") +
             command + QStringLiteral(").)")},
        // Nothing to register beside the program: the command is for once it is built there.
        {Kalvlib4Class(), std::nullopt,
         QStringLiteral("ActiveX component can't create object (Kalvlib4.so, the computation "
                        "library, is not registered, and there is none beside the program (") +
             QString::fromStdString(folder) +
             QStringLiteral("/Kalvlib4.so) either.  Once it is built there, register it (") +
             libCommand + QStringLiteral(").)")},
        // A file that is there but does not serve: registering would not mend it.
        {ModelCalcClass(), there, QStringLiteral("ActiveX component can't create object")},
    };
    for (const Case& c : cases) {
        // Labels each case by its registered path, or "(not registered)" for nullopt; the
        // empty-string case shows as a blank label.
        SCOPED_TRACE(c.registered.value_or("(not registered)"));
        EXPECT_EQ(CannotCreateObjectText(c.c, c.registered, QString::fromStdString(folder)),
                  c.text);
    }
}

// The command a 429 message names between "(" and ")." after "register it" or "Register the
// one beside the program"; empty when it names none.
std::string namedCommand(const QString& message) {
    // Static, so the pattern is compiled once for all calls; the $ anchor ties the capture to the
    // ").)" that ends the message, so "...Register it ('/p/kalv-regsvr' '/p/KalvModelCalc.so').)"
    // captures "'/p/kalv-regsvr' '/p/KalvModelCalc.so'".
    static const QRegularExpression command(
        QStringLiteral("[Rr]egister (?:it|the one beside the program) \\((.*)\\)\\.\\)$"));
    const QRegularExpressionMatch found = command.match(message);
    // The bare "ActiveX component can't create object" text has no match and so gives an empty
    // string.
    return found.hasMatch() ? found.captured(1).toStdString() : std::string();
}

// Runs QFIVE on a typed worksheet; the messages it showed.
std::vector<QString> runQfive(test::RunEnvironment& env) {
    // Cleared first, so prompts() returns only the messages of this run.
    env.boxes.shown.clear();
    auto ws = test::TemplateWorksheet(18);
    test::TypeQfiveInput(*ws);
    RunWorksheetCommand(*ws);
    const std::vector<QString> shown = env.boxes.prompts();
    if (shown.empty()) {
        // A number in cell (16, 8) is taken as proof that QFIVE computed; this is checked only
        // when no message was shown.
        EXPECT_TRUE(ws->SS.IsNumber(16, 8)) << "QFIVE did not compute";
    }
    return shown;
}

TEST(ObjectCreation, FollowingTheCommandOfThe429MessageMakesTheRunCompute) {
    const std::string bin = test::kBin;
    // The message must name the built folder, because the command it names is what the test later
    // runs.
    const QString expectedCommand =
        QStringLiteral("'%1/kalv-regsvr' '%1/KalvModelCalc.so'").arg(QString::fromStdString(bin));
    enum class Broken { NotRegistered, FileGone };
    for (const Broken broken : {Broken::NotRegistered, Broken::FileGone}) {
        SCOPED_TRACE(broken == Broken::NotRegistered ? "not registered" : "file gone");
        test::RunEnvironment env;
        // The tables are copied in, so the first run's message can only be the 429 and not a
        // missing table file.
        test::writeFile(env.programFolder().toStdString() + "qtables.txt",
                        test::readFile(KALV_SOURCE_DIR "/data/qtables.txt"));
        const std::string registry = env.programFolder().toStdString() + "registry";
        ::setenv("KALVENO_REGISTRY", registry.c_str(), 1);
        QString finding = QStringLiteral("is not registered.  Register it (");
        if (broken == Broken::FileGone) {
            // Registered from a copy that was removed since.
            const std::string copy = env.programFolder().toStdString() + "KalvModelCalc.so";
            // Registering a copy and then removing it leaves a registration that points at a file
            // that is not there, which is the FileGone state.
            std::filesystem::copy_file(bin + "/KalvModelCalc.so", copy);
            ASSERT_EQ(std::system((bin + "/kalv-regsvr '" + copy + "' >/dev/null").c_str()), 0);
            std::filesystem::remove(copy);
            finding = QStringLiteral("is registered as ") + QString::fromStdString(copy) +
                      QStringLiteral(
                          ", which is not there.  Register the one beside the "
                          "program (");
        }
        const std::vector<QString> first = runQfive(env);
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(first[0],
                  QStringLiteral("Error handler was activated when clicking toolbar,\r\nerror "
                                 "number is 429 and error message is:\r\nActiveX component can't "
                                 "create object (KalvModelCalc.so, the model-calculation "
                                 "component, ") +
                      finding + expectedCommand + QStringLiteral(").)"));
        // The command is taken from the message itself rather than rebuilt, so the test shows that
        // the text, as written, can be run.
        const std::string command = namedCommand(first[0]);
        ASSERT_FALSE(command.empty()) << first[0].toStdString();
        ASSERT_EQ(std::system((command + " >/dev/null").c_str()), 0) << command;
        const std::vector<QString> second = runQfive(env);
        // After registering, any message at all on the second run counts as a failure.
        for (const QString& shown : second) ADD_FAILURE() << shown.toStdString();
    }
}

}  // namespace
}  // namespace kalv::app
