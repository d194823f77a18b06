// What the batch tests share: an offscreen application, label tables, a temporary folder as the
// data folder, recorded dialogs and message boxes, and data files written line by line.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QStringList>
#include <ostream>
#include <string>

#include "batch/batch_commands.h"
#include "common/file_dialog.h"
#include "common/message_box.h"
#include "program/globals.h"
#include "temp_dir.h"
#include "../qt_application.h"

namespace kalv::test {

// The five header lines of a data set, as the data-file writer writes them.
inline std::string dataSetHeader(const std::string& application,
                                 const std::string& version = "KALVENO 4.3") {
    return "Version=            " + version + "\r\n" + "Application name=   " + application +
           "\r\n" + "When last updated=  12 December 2026\r\n" + "Comments =          \r\n" +
           "Grid Cells=         \r\n";
}

inline std::string icmDataSet(const std::string& title, const std::string& values) {
    return dataSetHeader("ICM") + "Title=              " + title + "\r\n" +
           "Q(x,n)=             " + values + "\r\n";
}

// The fields of a CSV line: commas inside double quotes (as in "q(0,5)=") split nothing.
inline QStringList csvFields(const QString& line) {
    QStringList fields(1);
    bool quoted = false;
    for (QChar ch : line) {
        if (ch == u'"') quoted = !quoted;
        if (ch == u',' && !quoted) {
            fields.append(QString());
        } else {
            fields.back() += ch;
        }
    }
    return fields;
}

class BatchEnvironment {
  public:
    BatchEnvironment() {
        application();
        app::Globals& g = app::globals();
        app::fillLabelTables(g);
        g.ProgramFolder = folder() + u'/';
        g.DataFolder = g.ProgramFolder;
        app::batchState() = {};
    }
    ~BatchEnvironment() { app::SetFileNameExtensionShower({}); }

    QString folder() const { return QString::fromStdString(dir_.path().string()); }
    QString path(const QString& name) const { return folder() + u'/' + name; }
    void write(const QString& name, const std::string& text) const {
        writeFile(path(name).toStdString(), text);
    }
    std::string read(const QString& name) const { return readFile(path(name).toStdString()); }
    bool exists(const QString& name) const {
        return std::filesystem::exists(path(name).toStdString());
    }
    // The lines of a CSV file, split at CR LF.
    QStringList lines(const QString& name) const {
        QStringList l = QString::fromStdString(read(name)).split(QStringLiteral("\r\n"));
        if (!l.isEmpty() && l.back().isEmpty()) l.removeLast();
        return l;
    }
    // The extender form answers with this text and OK (or Cancel when empty).
    void answerExtender(const QString& text) {
        app::SetFileNameExtensionShower([text](app::FileNameExtensionForm& form) {
            if (text.isEmpty()) {
                form.clickCancel();
                return;
            }
            form.setText(text);
            form.clickOK();
        });
    }

    app::RecordedMessageBoxes boxes;
    app::RecordedFileDialogs dialogs;

  private:
    InTempDir dir_;
};

}  // namespace kalv::test
