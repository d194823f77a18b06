// Ways of writing a path with Qt, one a case: each case is compiled alone (WRITE_CASE_<name>
// defined) into an object of its own, and the comment on its line names the call the check of
// write calls must report for it ("nothing": the object passes).
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLockFile>
#include <QPdfWriter>
#include <QPixmap>
#include <QPrinter>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextDocument>
#include <QTextDocumentWriter>

#include <string>

#include "kalv/platform/write_target.h"

bool WriteCase(const QString& path, QByteArray& bytes) {
    bool done = false;
    (void)path;
    (void)bytes;
#if defined(WRITE_CASE_in_memory_then_the_walk)  // nothing
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    { QPdfWriter pdf(&buffer); }
    QImage(1, 1, QImage::Format_RGB32).save(&buffer, "PNG");
    done = kalv::paths::ReplaceWholeFile(QFile::encodeName(path).toStdString(),
                                         std::string_view(bytes.constData(), bytes.size()))
               .ok();
#elif defined(WRITE_CASE_qfile_declared_in_another_statement)  // QFile
    QFile file;
    file.setFileName(path);
    done = file.open(QIODevice::WriteOnly);
#elif defined(WRITE_CASE_qfile_open_mode_flag)                 // QFile
    QFile file(path);
    done = file.open(QIODeviceBase::OpenModeFlag::WriteOnly);
#elif defined(WRITE_CASE_qfile_mode_in_a_variable)             // QFile
    const auto mode = QIODevice::Append;
    QFile file(path);
    done = file.open(mode);
#elif defined(WRITE_CASE_qfile_read_write)                     // QFile
    QFile file(path);
    done = file.open(QIODevice::ReadWrite);
#elif defined(WRITE_CASE_qfile_named_as_a_buffer)              // QFile
    {
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
    }
    QFile out(path);
    done = out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
#elif defined(WRITE_CASE_qfile_opened_as_a_device)             // QFile
    // Opened by code that opens any device, through the device's table of virtual functions.
    bool OpenToWrite(QIODevice & device);
    QFile file(path);
    done = OpenToWrite(file);
#elif defined(WRITE_CASE_qfile_remove)                         // QFile::change
    done = QFile::remove(path);
#elif defined(WRITE_CASE_qfile_rename)                         // QFile::change
    QFile file(path);
    done = file.rename(path + QStringLiteral(".old"));
#elif defined(WRITE_CASE_qfile_set_permissions)                // QFile::change
    done = QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#elif defined(WRITE_CASE_qdir_mkpath)                          // QDir::change
    QDir folder;
    done = folder.mkpath(path);
#elif defined(WRITE_CASE_qdir_remove_recursively)              // QDir::change
    done = QDir(path).removeRecursively();
#elif defined(WRITE_CASE_qsavefile)                            // QSaveFile
    QSaveFile file(path);
    done = file.open(QIODevice::WriteOnly) && file.commit();
#elif defined(WRITE_CASE_qtemporaryfile)                       // QTemporaryFile
    QTemporaryFile file(path);
    done = file.open();
#elif defined(WRITE_CASE_qtemporarydir)                        // QTemporaryDir
    done = QTemporaryDir(path).isValid();
#elif defined(WRITE_CASE_qlockfile)                            // QLockFile
    QLockFile lock(path);
    done = lock.tryLock();
#elif defined(WRITE_CASE_qsettings_on_a_path)                  // QSettings
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QStringLiteral("key"), 1);
#elif defined(WRITE_CASE_qpdfwriter_on_a_path)                 // QPdfWriter
    QPdfWriter pdf(path);
    done = pdf.newPage();
#elif defined(WRITE_CASE_qprinter_output_file)                 // QPrinter::setOutputFileName
    QPrinter printer;
    printer.setOutputFileName(path);
#elif defined(WRITE_CASE_qimage_save)                          // QImage::save
    done = QImage(1, 1, QImage::Format_RGB32).save(path);
#elif defined(WRITE_CASE_qpixmap_save)                         // QImage::save
    done = QPixmap(1, 1).save(path, "PNG");
#elif defined(WRITE_CASE_qtextdocumentwriter)                  // QTextDocumentWriter
    QTextDocument document;
    QTextDocumentWriter writer(path, "plaintext");
    done = writer.write(&document);
#elif defined(WRITE_CASE_qprocess_shell_redirection)           // QProcess
    done = QProcess::startDetached(QStringLiteral("sh"),
                                   {QStringLiteral("-c"), QStringLiteral("date > ") + path});
#elif defined(WRITE_CASE_qprocess_output_file)                 // QProcess::setStandardOutputFile
    QProcess process;
    process.setStandardOutputFile(path);
#else
#error "no case named"
#endif
    return done;
}
