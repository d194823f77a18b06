// Ways of writing a path with Qt, of loading code from one or of moving where the toolkit reads
// and writes, one a case: each case is compiled alone (WRITE_CASE_<name> defined) into an object
// of its own, and the comment on its line names the call the check of write calls must report
// for it ("nothing": the object passes); "// as NAME" on a line of a case, a name the check must
// know a call of that line by.
#include <QBuffer>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QImageWriter>
#include <QLibrary>
#include <QLockFile>
#include <QPdfWriter>
#include <QPicture>
#include <QPixmap>
#include <QPluginLoader>
#include <QPrinter>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QUrl>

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
    // as QFile::setFileName
    file.setFileName(path);
    done = file.open(QIODevice::WriteOnly);
#elif defined(WRITE_CASE_qfile_open_mode_flag)                 // QFile
    // as QFile::QFile(QString
    QFile file(path);
    // as QFile::open(QFlags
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
    // as QFile::remove
    done = QFile::remove(path);
#elif defined(WRITE_CASE_qfile_rename)                         // QFile::change
    QFile file(path);
    // as QFile::rename
    done = file.rename(path + QStringLiteral(".old"));
#elif defined(WRITE_CASE_qfile_set_permissions)                // QFile::change
    // as QFile::setPermissions
    done = QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#elif defined(WRITE_CASE_qdir_mkpath)                          // QDir::change
    QDir folder;
    // as QDir::mkpath
    done = folder.mkpath(path);
#elif defined(WRITE_CASE_qdir_remove_recursively)              // QDir::change
    // as QDir::removeRecursively
    done = QDir(path).removeRecursively();
#elif defined(WRITE_CASE_qsavefile)                            // QSaveFile
    // as QSaveFile
    QSaveFile file(path);
    done = file.open(QIODevice::WriteOnly) && file.commit();
#elif defined(WRITE_CASE_qtemporaryfile)                       // QTemporaryFile
    // as QTemporaryFile
    QTemporaryFile file(path);
    done = file.open();
#elif defined(WRITE_CASE_qtemporarydir)                        // QTemporaryDir
    // as QTemporaryDir
    done = QTemporaryDir(path).isValid();
#elif defined(WRITE_CASE_qlockfile)                            // QLockFile
    // as QLockFile
    QLockFile lock(path);
    done = lock.tryLock();
#elif defined(WRITE_CASE_qsettings_on_a_path)                  // QSettings
    // as QSettings::QSettings
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QStringLiteral("key"), 1);
#elif defined(WRITE_CASE_qpdfwriter_on_a_path)                 // QPdfWriter
    // as QPdfWriter::QPdfWriter(QString
    QPdfWriter pdf(path);
    done = pdf.newPage();
#elif defined(WRITE_CASE_qprinter_output_file)                 // QPrinter::setOutputFileName
    QPrinter printer;
    // as QPrinter::setOutputFileName
    printer.setOutputFileName(path);
#elif defined(WRITE_CASE_qimage_save)                          // QImage::save
    // as QImage::save(QString
    done = QImage(1, 1, QImage::Format_RGB32).save(path);
#elif defined(WRITE_CASE_qpixmap_save)                         // QImage::save
    // as QPixmap::save(QString
    done = QPixmap(1, 1).save(path, "PNG");
#elif defined(WRITE_CASE_qtextdocumentwriter)                  // QTextDocumentWriter
    QTextDocument document;
    // as QTextDocumentWriter::QTextDocumentWriter(QString
    QTextDocumentWriter writer(path, "plaintext");
    done = writer.write(&document);
#elif defined(WRITE_CASE_qprocess_shell_redirection)           // QProcess
    // as QProcess::startDetached
    done = QProcess::startDetached(QStringLiteral("sh"),
                                   {QStringLiteral("-c"), QStringLiteral("date > ") + path});
#elif defined(WRITE_CASE_qprocess_output_file)                 // QProcess::setStandardOutputFile
    QProcess process;
    // as QProcess::setStandardOutputFile
    process.setStandardOutputFile(path);
#elif defined(WRITE_CASE_qfile_other_changes)                  // QFile::change
    QFile file(path);
    // as QFile::copy
    done = file.copy(path + QStringLiteral(".copy"));
    // as QFile::link
    done = file.link(path + QStringLiteral(".link"));
    // as QFile::moveToTrash
    done = file.moveToTrash();
    // as QFile::resize
    done = file.resize(0);
    QFileDevice& device = file;
    // as QFileDevice::resize
    done = device.QFileDevice::resize(0);
    // as QFileDevice::setPermissions
    done = device.QFileDevice::setPermissions(QFileDevice::ReadOwner);
#elif defined(WRITE_CASE_qdir_other_changes)                   // QDir::change
    QDir folder(path);
    // as QDir::mkdir
    done = folder.mkdir(QStringLiteral("made"));
    // as QDir::remove
    done = folder.remove(QStringLiteral("made"));
    // as QDir::rename
    done = folder.rename(QStringLiteral("old"), QStringLiteral("new"));
    // as QDir::rmdir
    done = folder.rmdir(QStringLiteral("made"));
    // as QDir::rmpath
    done = folder.rmpath(path);
#elif defined(WRITE_CASE_qfilesystemmodel)                     // QFileSystemModel
    QFileSystemModel model;
    const QModelIndex folder = model.index(path);
    // as QFileSystemModel::mkdir
    done = model.mkdir(folder, QStringLiteral("made")).isValid();
    // as QFileSystemModel::remove
    done = model.remove(folder);
    // as QFileSystemModel::rmdir
    done = model.rmdir(folder);
#elif defined(WRITE_CASE_qpicture_save)                        // QImage::save
    // as QPicture::save(QString
    done = QPicture().save(path);
#elif defined(WRITE_CASE_qimagewriter)                         // QImageWriter
    // as QImageWriter::QImageWriter(QString
    QImageWriter writer(path, "png");
    // as QImageWriter::setFileName
    writer.setFileName(path + QStringLiteral(".png"));
    done = writer.write(QImage(1, 1, QImage::Format_RGB32));
#elif defined(WRITE_CASE_qtextdocumentwriter_file_name_later)  // QTextDocumentWriter
    QTextDocument document;
    QTextDocumentWriter writer;
    // as QTextDocumentWriter::setFileName
    writer.setFileName(path);
    done = writer.write(&document);
#elif defined(WRITE_CASE_qprocess_other_starts)                // QProcess
    QProcess process;
    // as QProcess::start
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("date > ") + path});
    // as QProcess::startCommand
    process.startCommand(QStringLiteral("sh -c date"));
    // as QProcess::execute
    done = QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), path}) == 0;
    process.setProgram(QStringLiteral("sh"));
    // as QProcess::open
    done = process.QProcess::open(QIODevice::ReadWrite);
#elif defined(WRITE_CASE_qprocess_error_file)                  // QProcess::setStandardOutputFile
    QProcess process;
    // as QProcess::setStandardErrorFile
    process.setStandardErrorFile(path);
#elif defined(WRITE_CASE_qdesktopservices_open_url)            // QDesktopServices::openUrl
    // as QDesktopServices::openUrl
    done = QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#elif defined(WRITE_CASE_qfiledialog_save_file_content)        // QFileDialog::saveFileContent
    // Qt asks for a name and writes the bytes there itself, past the walk.
    // as QFileDialog::saveFileContent
    QFileDialog::saveFileContent(bytes, path);
#elif defined(WRITE_CASE_qlibrary_load)                        // QLibrary
    // as QLibrary
    QLibrary library(path);
    done = library.load();
#elif defined(WRITE_CASE_qlibrary_resolve)                     // QLibrary
    // Loads the library at the path to find the function.
    done = QLibrary::resolve(path, "entry") != nullptr;
#elif defined(WRITE_CASE_qpluginloader)                        // QPluginLoader
    // as QPluginLoader
    QPluginLoader loader(path);
    done = loader.load();
#elif defined(WRITE_CASE_qt_plugin_folders)                    // QCoreApplication::addLibraryPath
    // as QCoreApplication::addLibraryPath
    QCoreApplication::addLibraryPath(path);
    // as QCoreApplication::setLibraryPaths
    QCoreApplication::setLibraryPaths({path});
#elif defined(WRITE_CASE_qsettings_set_path)                   // QSettings::setPath
    // Every QSettings of the user's scope made after it reads and writes under the path.
    // as QSettings::setPath
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path);
#elif defined(WRITE_CASE_qstandardpaths_test_mode)             // QStandardPaths::setTestModeEnabled
    // as QStandardPaths::setTestModeEnabled
    QStandardPaths::setTestModeEnabled(true);
#elif defined(WRITE_CASE_qputenv_home)                         // qputenv
    // Moves the folders the toolkit keeps its files in.
    // as qputenv
    done = qputenv("HOME", QFile::encodeName(path));
#elif defined(WRITE_CASE_qunsetenv_config_home)                // qunsetenv
    // The toolkit's settings then fall back to another folder.
    // as qunsetenv
    done = qunsetenv("XDG_CONFIG_HOME");
#else
#error "no case named"
#endif
    return done;
}
