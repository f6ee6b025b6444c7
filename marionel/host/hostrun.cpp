/*
 * Runs one presentation import through LibreOfficeKit in this process and reports it on a line
 * protocol. hostRunInfo checks the file, prepares the private profile, starts the office, loads
 * the document with password questions declined, then saves a PDF and an ODP package into the
 * entry folder. Each run writes exactly one line: an "error <word>" line through hostFail, or a
 * compact JSON object with page count, size, paths, office version and step timings. Lines go to
 * g_protocolFd, which is standard output unless hostSetProtocolFd changed it.
 */
#include "hostrun.h"

#include <LibreOfficeKit/LibreOfficeKit.hxx>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUrl>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

int g_protocolFd = STDOUT_FILENO;

// LibreOfficeKit takes documents and the profile as fully percent-encoded file URLs; a space in a
// path becomes %20.
QByteArray fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).toUtf8();
}

// Shared with the office callback through its void pointer for the length of one load.
struct PasswordState
{
    lok::Office *office = nullptr;
    bool openPasswordAsked = false;
};

// Nobody is ever asked: an open password ends the load, a modify password
// opens the document read-only, which is all a run needs.
void onOfficeCallback(int type, const char *payload, void *data)
{
    auto *state = static_cast<PasswordState *>(data);
    if (type == LOK_CALLBACK_DOCUMENT_PASSWORD) {
        // Recorded so that a failed load can be reported as "password" rather than as a general
        // load error.
        state->openPasswordAsked = true;
        state->office->setDocumentPassword(payload, nullptr);
    } else if (type == LOK_CALLBACK_DOCUMENT_PASSWORD_TO_MODIFY) {
        state->office->setDocumentPassword(payload, nullptr);
    }
}

// Copies a string handed over by LibreOfficeKit and releases it through freeError; a null pointer
// gives an empty string.
QString takeLokText(lok::Office *office, char *text)
{
    if (!text)
        return QString();
    const QString result = QString::fromUtf8(text);
    office->freeError(text);
    return result;
}

QString officeVersion(lok::Office *office)
{
    char *info = office->getVersionInfo();
    // A null or malformed reply parses to an empty object, which gives an empty version string.
    const QJsonObject o = QJsonDocument::fromJson(QByteArray(info ? info : "")).object();
    if (info)
        office->freeError(info);
    return o.value(QStringLiteral("ProductVersion")).toString()
        + o.value(QStringLiteral("ProductExtension")).toString();
}

// The package is read only for its pages and media, yet LibreOffice draws a
// preview picture into every package it saves, which costs more than the rest
// of the save. The setting lives in the private profile; LibreOffice keeps it.
void keepPackagesWithoutPreview(const QString &profile)
{
    static const QByteArray item = "<item oor:path=\"/org.openoffice.Office.Common/Save/Document\">"
                                   "<prop oor:name=\"GenerateThumbnail\" oor:op=\"fuse\"><value>false</value>"
                                   "</prop></item>\n";
    static const QByteArray end = "</oor:items>";
    const QString path = profile + QStringLiteral("/user/registrymodifications.xcu");
    QFile in(path);
    QByteArray text;
    if (in.open(QIODevice::ReadOnly)) {
        text = in.readAll();
        in.close();
        // An existing GenerateThumbnail entry is left alone whatever its value, so the file is
        // changed at most once.
        if (text.contains("\"GenerateThumbnail\""))
            return;
        // The item goes just before the last closing tag, inside the items element.
        const int at = text.lastIndexOf(end);
        if (at < 0)
            return;   // not a file LibreOffice wrote: leave it to LibreOffice
        text.insert(at, item);
    } else if (!in.exists()) {
        text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
               "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
            + item + end + '\n';
    } else {
        return;
    }
    QDir().mkpath(profile + QStringLiteral("/user"));
    // QSaveFile replaces the file only on commit, so a failed or short write leaves the old
    // profile in place.
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly) && out.write(text) == text.size())
        out.commit();
}

bool savedFileOk(const QString &path)
{
    const QFileInfo fi(path);
    // An empty file counts as a failed save even when saveAs reported success.
    return fi.isFile() && fi.size() > 0;
}

} // namespace

void hostSetProtocolFd(int fd)
{
    g_protocolFd = fd;
}

void hostWriteLine(const QByteArray &line)
{
    const QByteArray whole = line + '\n';
    (void)!::write(g_protocolFd, whole.constData(), size_t(whole.size()));
}

// Runs of whitespace in text fold to single spaces, so a multi-line message stays one protocol
// line: "bad\nfile" gives "error load bad file". The code is returned for the caller to pass on.
int hostFail(HostExit code, const char *word, const QString &text)
{
    QByteArray line = QByteArray("error ") + word;
    if (!text.isEmpty())
        line += ' ' + text.simplified().toUtf8();
    hostWriteLine(line);
    return code;
}

int hostRunInfo(const HostRequest &request)
{
    const QFileInfo doc(request.document);
    if (!doc.isFile())
        return hostFail(HostLoad, "load", QStringLiteral("file not found"));
    // LibreOffice would open an empty file as a new presentation.
    if (doc.size() == 0)
        return hostFail(HostLoad, "load", QStringLiteral("empty file"));
    // The profile folder must exist before LibreOffice is started on it.
    if (!QDir().mkpath(request.profile))
        return hostFail(HostInit, "init", request.profile);
    keepPackagesWithoutPreview(request.profile);

    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<lok::Office> office(
        lok::lok_cpp_init(QFile::encodeName(request.loFolder).constData(),
                          fileUrl(request.profile).constData()));
    if (!office)
        return hostFail(HostInit, "init", request.loFolder);
    // restart returns the time since the last mark and sets a new one, so each timing covers only
    // its own step.
    const qint64 msInit = clock.restart();

    PasswordState passwords;
    passwords.office = office.get();
    // Registered before any load, because the password questions arrive during documentLoad.
    office->registerCallback(onOfficeCallback, &passwords);
    office->setOptionalFeatures(LOK_FEATURE_DOCUMENT_PASSWORD | LOK_FEATURE_DOCUMENT_PASSWORD_TO_MODIFY);

    // The document lives in this inner block so that it is destroyed before the office is shut
    // down below.
    int code = HostDone;
    {
        std::unique_ptr<lok::Document> document(office->documentLoad(fileUrl(doc.absoluteFilePath()).constData()));
        const qint64 msLoad = clock.restart();
        if (!document) {
            if (passwords.openPasswordAsked)
                code = hostFail(HostPassword, "password");
            else
                code = hostFail(HostLoad, "load", takeLokText(office.get(), office->getError()));
        } else if (document->getDocumentType() != LOK_DOCTYPE_PRESENTATION) {
            code = hostFail(HostType, "type");
        } else {
            const int pages = document->getParts();
            long twipsW = 0, twipsH = 0;
            document->getDocumentSize(&twipsW, &twipsH);
            const QString pdf = QDir(request.entryFolder).absoluteFilePath(QStringLiteral("deck.pdf"));
            const QString package = QDir(request.entryFolder).absoluteFilePath(QStringLiteral("deck.odp"));
            // Old outputs are removed first so that savedFileOk cannot pass a file left by an
            // earlier run.
            QFile::remove(pdf);
            QFile::remove(package);
            const bool pdfSaved = document->saveAs(fileUrl(pdf).constData(), "pdf") && savedFileOk(pdf);
            const qint64 msPdf = clock.restart();
            // The package is only tried after the PDF saved, so a PDF failure is reported on its
            // own.
            const bool packageSaved = pdfSaved && document->saveAs(fileUrl(package).constData(), "odp")
                && savedFileOk(package);
            const qint64 msPackage = clock.restart();
            if (!pdfSaved) {
                code = hostFail(HostSave, "save", pdf);
            } else if (!packageSaved) {
                code = hostFail(HostSave, "save", package);
            } else {
                QJsonObject ms;
                ms.insert(QStringLiteral("init"), double(msInit));
                ms.insert(QStringLiteral("load"), double(msLoad));
                ms.insert(QStringLiteral("pdf"), double(msPdf));
                ms.insert(QStringLiteral("package"), double(msPackage));
                QJsonObject answer;
                answer.insert(QStringLiteral("pages"), pages);
                answer.insert(QStringLiteral("twips"), QJsonArray{double(twipsW), double(twipsH)});
                // Twips are twentieths of a point: 14400 x 8100 twips give 720 x 405 points.
                answer.insert(QStringLiteral("points"), QJsonArray{twipsW / 20.0, twipsH / 20.0});
                answer.insert(QStringLiteral("pdf"), pdf);
                answer.insert(QStringLiteral("package"), package);
                answer.insert(QStringLiteral("lo"), officeVersion(office.get()));
                answer.insert(QStringLiteral("ms"), ms);
                hostWriteLine(QJsonDocument(answer).toJson(QJsonDocument::Compact));
            }
        }
    }
    // A new profile is completed only at this shutdown; skipping it would
    // make every later run pay LibreOffice's first start again.
    office.reset();
    return code;
}
