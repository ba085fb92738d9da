#include "storage/tempfilestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QUuid>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

constexpr mode_t privateFolderMode = 0700;
constexpr mode_t privateFileMode = 0600;
constexpr qsizetype maxNameBytes = 255;
// The file is written under this name first; a stored name never starts with a dot, so the two never meet.
constexpr char partialName[] = ".partial";

// Closes a descriptor when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

[[noreturn]] void fail(int code, const QString &what)
{
    throw TempFileError(code, what + u": "_s + qt_error_string(code));
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

bool isPlainName(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/') && !name.contains(QChar(u'\0')) &&
           encoded(name).size() <= maxNameBytes;
}

// Makes the missing folders above the root, each private: the user's own, like the root.
void makeParents(const QString &root)
{
    QStringList missing;
    for (QString folder = QFileInfo(root).absolutePath(); !QFileInfo::exists(folder);
         folder = QFileInfo(folder).absolutePath()) {
        missing.prepend(folder);
        if (QFileInfo(folder).isRoot())
            break;
    }
    for (const QString &folder : std::as_const(missing))
        if (::mkdir(encoded(folder).constData(), privateFolderMode) != 0 && errno != EEXIST)
            fail(errno, u"Cannot create the folder "_s + folder);
}

// The root, opened without following a link, when it is a folder of this user; else nothing (and `code`
// says why).
int openOwnRoot(const QString &root, int *code)
{
    const int fd = ::open(encoded(root).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *code = errno;
        return -1;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        *code = EPERM;
        ::close(fd);
        return -1;
    }
    return fd;
}

void writeAll(int fd, const QByteArray &data)
{
    const char *next = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno, u"Cannot write the file"_s);
        }
        next += written;
        left -= written;
    }
}

// Empties the folder open as `folderFd`. Links are removed, never followed: a folder is only entered through
// a descriptor opened with O_NOFOLLOW.
void removeContents(int folderFd)
{
    std::vector<QByteArray> names;
    {
        const int listFd = ::dup(folderFd);
        if (listFd < 0)
            return;
        DIR *listing = ::fdopendir(listFd);
        if (!listing) {
            ::close(listFd);
            return;
        }
        while (const dirent *entry = ::readdir(listing)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(listing);
    }
    for (const QByteArray &name : names) {
        struct stat info;
        if (::fstatat(folderFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISDIR(info.st_mode)) {
            ::unlinkat(folderFd, name.constData(), 0);
            continue;
        }
        const Descriptor inner(::openat(folderFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (inner.isValid())
            removeContents(inner.get());
        ::unlinkat(folderFd, name.constData(), AT_REMOVEDIR);
    }
}

} // namespace

TempFileError::TempFileError(int code, QString description)
    : m_code(code)
    , m_description(std::move(description))
    , m_what(m_description.toUtf8())
{}

TempFileStore::TempFileStore(QString directory)
    : m_directory(std::move(directory))
{}

QString TempFileStore::defaultDirectory()
{
    // The runtime folder counts only as the XDG rules give it: an absolute path to an existing folder.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return QDir::cleanPath(runtime) + u"/kovs-downloads"_s;
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        cache = QDir::homePath() + u"/.cache"_s;
    return QDir::cleanPath(cache) + u"/kovs/downloads"_s;
}

TempFileStore::NewFolder TempFileStore::makeFolder(const QString &fileName) const
{
    if (!isPlainName(fileName))
        throw TempFileError(EINVAL, u"Refused the file name \""_s + fileName + u'"');
    if (m_directory.isEmpty())
        throw TempFileError(EINVAL, u"No download folder"_s);

    makeParents(m_directory);
    if (::mkdir(encoded(m_directory).constData(), privateFolderMode) != 0 && errno != EEXIST)
        fail(errno, u"Cannot create the folder "_s + m_directory);
    int code = 0;
    Descriptor root(openOwnRoot(m_directory, &code));
    if (!root.isValid())
        fail(code, u"Refused the download folder "_s + m_directory);
    // A root made earlier with wider rights, or by someone else's umask, becomes private again.
    if (::fchmod(root.get(), privateFolderMode) != 0)
        fail(errno, u"Cannot restrict the folder "_s + m_directory);

    const QString folderName = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (::mkdirat(root.get(), encoded(folderName).constData(), privateFolderMode) != 0)
        fail(errno, u"Cannot create a folder in "_s + m_directory);
    const int folder =
        ::openat(root.get(), encoded(folderName).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        fail(errno, u"Cannot open a folder in "_s + m_directory);
    return NewFolder{root.release(), folder, folderName};
}

QString TempFileStore::write(const QByteArray &data, const QString &fileName) const
{
    const NewFolder made = makeFolder(fileName);
    const Descriptor root(made.rootFd);
    const Descriptor folder(made.folderFd);
    const QString &folderName = made.name;

    {
        const Descriptor file(
            ::openat(folder.get(), partialName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, privateFileMode));
        if (!file.isValid())
            fail(errno, u"Cannot create the file"_s);
        try {
            // The umask may have taken rights away; it must not decide what the file gets.
            if (::fchmod(file.get(), privateFileMode) != 0)
                fail(errno, u"Cannot restrict the file"_s);
            writeAll(file.get(), data);
        } catch (...) {
            ::unlinkat(folder.get(), partialName, 0);
            throw;
        }
    }
    const QByteArray finalName = encoded(fileName);
    if (::renameat(folder.get(), partialName, folder.get(), finalName.constData()) != 0) {
        const int error = errno;
        ::unlinkat(folder.get(), partialName, 0);
        fail(error, u"Cannot name the file"_s);
    }
    return m_directory + u'/' + folderName + u'/' + fileName;
}

std::unique_ptr<TempFileDraft> TempFileStore::begin(const QString &fileName) const
{
    const NewFolder made = makeFolder(fileName);
    std::unique_ptr<TempFileDraft> draft(
        new TempFileDraft(made.rootFd, made.folderFd, made.name, m_directory + u'/' + made.name, fileName));
    const int fd =
        ::openat(made.folderFd, partialName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, privateFileMode);
    if (fd < 0)
        fail(errno, u"Cannot create the file"_s);
    if (::fchmod(fd, privateFileMode) != 0) {
        const int error = errno;
        ::close(fd);
        fail(error, u"Cannot restrict the file"_s);
    }
    if (!draft->m_file.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(EIO, u"Cannot open the file"_s);
    }
    return draft;
}

TempFileDraft::TempFileDraft(int rootFd, int folderFd, QString folderName, QString folderPath, QString fileName)
    : m_rootFd(rootFd)
    , m_folderFd(folderFd)
    , m_folderName(std::move(folderName))
    , m_folderPath(std::move(folderPath))
    , m_fileName(std::move(fileName))
{}

TempFileDraft::~TempFileDraft()
{
    if (!m_committed)
        discard();
    m_file.close();
    ::close(m_folderFd);
    ::close(m_rootFd);
}

void TempFileDraft::discard()
{
    m_file.close();
    ::unlinkat(m_folderFd, partialName, 0);
    ::unlinkat(m_rootFd, encoded(m_folderName).constData(), AT_REMOVEDIR);
}

QString TempFileDraft::commit()
{
    if (m_committed)
        return m_folderPath + u'/' + m_fileName;
    if (!m_file.flush())
        fail(EIO, u"Cannot write the file"_s);
    const QByteArray finalName = encoded(m_fileName);
    if (::renameat(m_folderFd, partialName, m_folderFd, finalName.constData()) != 0)
        fail(errno, u"Cannot name the file"_s);
    m_committed = true;
    m_file.close();
    return m_folderPath + u'/' + m_fileName;
}

void TempFileStore::removeAll() const
{
    if (m_directory.isEmpty())
        return;
    int code = 0;
    {
        const Descriptor root(openOwnRoot(m_directory, &code));
        if (!root.isValid())
            return;
        removeContents(root.get());
    }
    // rmdir() fails on a link (ENOTDIR), so a root swapped for one meanwhile stays as it is.
    ::rmdir(encoded(m_directory).constData());
}

} // namespace kov
