/*
 * Makes library objects, either with a given factory or by class id through the registry, and
 * builds the text of error 429 when no object is made. Registry creation leaves its failure text
 * in an out string, and CreateLibraryObject raises with that text. If the registry could not be
 * read or refused a library, the text stays as the system's plain words. Otherwise the class's
 * registered InprocServer32 file selects a detailed text. That text says whether the class is not
 * registered or its file is gone, whether the library lies beside the program, and the command
 * that registers it.
 */
#include "run/object_creation.h"

#include <QFile>
#include <QFileInfo>

#include "common/run_error.h"
#include "common/save/write_target.h"
#include "kalv/platform/create_instance.h"
#include "kalv/platform/registry.h"
#include "kalv/platform/shell_word.h"
#include "program/folders.h"
#include "run/library_object.h"

namespace kalv::app {

namespace {

const QString kCannotCreate = QStringLiteral("ActiveX component can't create object");

// The path is shell-quoted in its local file-name encoding, so that a path with spaces or quotes
// stays one word of the command.
QString commandWord(const QString& path) {
    return pathText(paths::ShellQuoted(QFile::encodeName(path).toStdString()));
}

// Makes the object by class id; the description of 429 where none is made, which asks the
// registry that creation read what it names for the class.
com::HRESULT createThroughRegistry(const LibraryClass& c, const com::IID& iid, void** object,
                                   QString& cannotCreate) {
    reg::Registry registry;
    const com::HRESULT result = com::CoCreateInstance(registry, c.clsid, iid, object);
    if (com::SUCCEEDED(result) && *object) return result;
    // A registry that could not be read, or a library it refused, is another matter:
    // registering again would not mend it.
    if (registry.unreadable() || !registry.lastRefusal().empty()) {
        cannotCreate = kCannotCreate;
        return result;
    }
    // This point is reached only when the registry was readable and refused nothing. The value
    // under the class's InprocServer32 key names the file registered for it.
    const std::optional<std::string> registered = registry.getValue(
        reg::Root::ClassesRoot, "CLSID\\" + com::guidToString(c.clsid) + "\\InprocServer32");
    cannotCreate = CannotCreateObjectText(c, registered, executableFolder());
    return result;
}

}  // namespace

void* CreateLibraryObject(const LibraryClass& c, const com::IID& iid,
                          const ObjectFactory& factory) {
    void* object = nullptr;
    // A factory never fills this text, so a factory failure raises the system's plain words.
    QString cannotCreate = kCannotCreate;
    const com::HRESULT result =
        factory ? factory(&object) : createThroughRegistry(c, iid, &object, cannotCreate);
    if (com::FAILED(result) || !object) throw RunError(kCannotCreateObject, cannotCreate);
    return object;
}

QString CannotCreateObjectText(const LibraryClass& c, const std::optional<std::string>& registered,
                               const QString& programFolder) {
    // A registration counts as gone when it is non-empty but names a file that does not exist. A
    // registration whose file exists gets only the plain words, because re-registering would
    // change nothing.
    const bool gone =
        registered && !registered->empty() && !QFileInfo::exists(pathText(*registered));
    if (registered && !registered->empty() && !gone) return kCannotCreate;
    const QString library = QString::fromLatin1(c.library);
    const QString beside = withTrailingSlash(programFolder) + library;
    const QString command =
        commandWord(withTrailingSlash(programFolder) + QString::fromLatin1(kRegistrationCommand)) +
        u' ' + commandWord(beside);
    QString finding = library + QStringLiteral(", ") + QString::fromLatin1(c.role) +
                      (gone ? QStringLiteral(", is registered as ") + pathText(*registered) +
                                  QStringLiteral(", which is not there")
                            : QStringLiteral(", is not registered"));
    QString advice;
    // With no library beside the program, the advice is to build it there before registering. For
    // example: "libk.so, ROLE, is not registered, and there is none beside the program
    // (/p/libk.so) either".
    if (!QFileInfo::exists(beside)) {
        finding += QStringLiteral(", and there is none beside the program (") + beside +
                   QStringLiteral(") either");
        advice = QStringLiteral("Once it is built there, register it (") + command +
                 QStringLiteral(").");
    } else {
        advice = (gone ? QStringLiteral("Register the one beside the program (")
                       : QStringLiteral("Register it (")) +
                 command + QStringLiteral(").");
    }
    // The result reads: the plain words, then the finding and the advice in parentheses, separated
    // by a full stop and two spaces.
    return kCannotCreate + QStringLiteral(" (") + finding + QStringLiteral(".  ") + advice + u')';
}

}  // namespace kalv::app
