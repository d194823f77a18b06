// kalveno-sheet: a new worksheet printed as JSON without a display, and its refusals.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

#include "applications_test_support.h"

namespace kalv::app {
namespace {

struct Result {
    int exitCode = -1;
    QByteArray out, err;
};

Result runTool(const QStringList& args) {
    QProcess p;
    // No display at all: the tool must not need one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KALV_BIN_DIR "/kalveno-sheet"), args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

TEST(KalvenoSheet, PrintsANewWorksheet) {
    const Result r =
        runTool({QStringLiteral("--new"), QStringLiteral("MATCH"), QStringLiteral("--dump")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonObject o = doc.object();
    EXPECT_EQ(o.keys(), (QStringList{"caption", "cells", "cols", "rows", "start_lower_grid"}));
    EXPECT_EQ(o["caption"].toString(), "Selected application is MATCH  (Untitled1)");
    EXPECT_EQ(o["rows"].toInt(), 60);
    EXPECT_EQ(o["cols"].toInt(), 19);
    EXPECT_EQ(o["start_lower_grid"].toInt(), 37);
    // The keys in the order they are documented.
    EXPECT_TRUE(r.out.startsWith("{\"caption\": "));
    const QJsonArray cells = o["cells"].toArray();
    ASSERT_FALSE(cells.isEmpty());
    const QJsonObject sex = cells[3].toObject();
    EXPECT_EQ(sex["row"].toInt(), 3);
    EXPECT_EQ(sex["col"].toInt(), 2);
    EXPECT_EQ(sex["text"].toString(), "");
    EXPECT_EQ(sex["kind"].toString(), "combo");
    EXPECT_EQ(sex["combo_list"].toString(), "#1;Males|#2;Females");
    EXPECT_TRUE(sex["format"].isNull());
    EXPECT_EQ(sex["back_colour"].toString(), "input");
    const QJsonObject label = cells[2].toObject();
    EXPECT_EQ(label["text"].toString(), "           Sex:");
    EXPECT_EQ(label["kind"].toString(), "label");
    EXPECT_TRUE(label["combo_list"].isNull());
    EXPECT_EQ(label["format"].toString(), "0.00000");
    EXPECT_EQ(label["back_colour"].toString(), "protected");
}

TEST(KalvenoSheet, RefusesWhatItCannotDo) {
    const QStringList cases[] = {
        {"--new", "NOSUCH", "--dump"},
        {"--new", "liftb", "--dump"},
        {"--new", "LIFTB"},
        {"--dump"},
        {},
    };
    for (const QStringList& args : cases) {
        const Result r = runTool(args);
        EXPECT_NE(r.exitCode, 0) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(' ').toStdString();
    }
    const Result unknown = runTool({"--new", "NOSUCH", "--dump"});
    EXPECT_TRUE(unknown.err.contains("unknown application \"NOSUCH\""))
        << unknown.err.toStdString();
    EXPECT_TRUE(unknown.err.contains("LIFTB"));
}

}  // namespace
}  // namespace kalv::app
