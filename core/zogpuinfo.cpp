/*
 * Lists the graphics cards the kernel shows under <root>/sys/class/drm and turns each into the
 * texts the GPU detector matches. For each numbered card folder, readCard reads the vendor and
 * device ids and names them through a pci.ids file. It shortens the maker to one word and, for
 * NVIDIA cards, prefers the model that the proprietary driver reports. ZoGpuInfo keeps one reader
 * per root folder, and queryVideoController merges all cards into one record that is read and
 * written only under m_mutex. amdRenderNode separately finds the render device of the first AMD
 * card.
 */
#include "zogpuinfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QMutexLocker>

namespace {

// These vendor ids choose the NVIDIA driver-model lookup and the AMD render-node search;
// vendorWord also uses them.
constexpr quint16 kNvidiaVendor = 0x10de;
constexpr quint16 kAmdVendor = 0x1002;

QString drmDir(const QString &rootDir)
{
    // The card list folder; whether it exists decides m_ready once, at construction.
    return QDir(rootDir).filePath(QStringLiteral("sys/class/drm"));
}

// A sysfs number such as "0x10de".
bool readId(const QString &path, quint16 *id)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    // Base 0 lets toUInt read "0x10de" as hex and "4318" as decimal, and the 16-bit limit keeps
    // the cast below from cutting off digits.
    const uint v = f.readAll().trimmed().toUInt(&ok, 0);
    if (!ok || v > 0xffff)
        return false;
    *id = quint16(v);
    return true;
}

QString hexId(quint16 id)
{
    // Gives four lower-case hex digits, zero padded: 0x10de gives "10de" and 0x2 gives "0002".
    // This matches the key form pciNames compares against.
    return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0'));
}

// Folders named prefix<N>, in number order.
QStringList numberedEntries(const QDir &dir, const QString &prefix)
{
    // QMap orders by number, so card2 comes before card10, which a name sort would reverse.
    // "card0-DP-1" is skipped because "0-DP-1" fails toUInt.
    QMap<uint, QString> byNumber;
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString &name : names) {
        if (!name.startsWith(prefix))
            continue;
        bool isNumber = false;
        const uint number = name.mid(prefix.size()).toUInt(&isNumber);
        if (isNumber)
            byNumber.insert(number, name);
    }
    return byNumber.values();
}

// The text inside a closing "[...]", or empty.
QString bracketed(const QString &text)
{
    const QString t = text.trimmed();
    const int open = t.lastIndexOf(QLatin1Char('['));
    if (open < 0 || !t.endsWith(QLatin1Char(']')))
        return QString();
    // For "[ab]": open is 0 and the size is 4, so mid(1, 2) gives "ab" without either bracket.
    return t.mid(open + 1, t.size() - open - 2).trimmed();
}

// The short maker name the card texts begin with.
QString vendorWord(quint16 vendor, const QString &vendorName)
{
    switch (vendor) {
    case kNvidiaVendor:
        return QStringLiteral("NVIDIA");
    case kAmdVendor:
    case 0x1022:
        return QStringLiteral("AMD");
    case 0x8086:
        return QStringLiteral("Intel");
    default:
        break;
    }
    // "Maker, Inc. [Short/Other]" is known as "Short"; otherwise the name
    // up to its first comma, without "Corporation".
    const QString shortName = bracketed(vendorName);
    // For a made-up "Foo Corporation, Ltd", the text before the comma is "Foo Corporation", which
    // becomes "Foo". When pci.ids has no name, every step stays empty and the hex id is used.
    QString word = shortName.isEmpty() ? vendorName.section(QLatin1Char(','), 0, 0)
                                       : shortName.section(QLatin1Char('/'), 0, 0);
    word.remove(QLatin1String(" Corporation"));
    word = word.trimmed();
    return word.isEmpty() ? hexId(vendor) : word;
}

// "GT200 [GeForce GTX 260]" is sold as "GeForce GTX 260".
QString marketingName(const QString &deviceName)
{
    const QString inner = bracketed(deviceName);
    return inner.isEmpty() ? deviceName.trimmed() : inner;
}

// The model the proprietary NVIDIA driver reports for the card at a PCI
// address, e.g. "NVIDIA GeForce GTX 260"; empty without that driver.
QString nvidiaDriverModel(const QString &rootDir, const QString &busId)
{
    QFile f(QDir(rootDir).filePath(QStringLiteral("proc/driver/nvidia/gpus/%1/information").arg(busId)));
    // An empty busId (the device link could not be resolved) returns empty before any open.
    if (busId.isEmpty() || !f.open(QIODevice::ReadOnly))
        return QString();
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine());
        // mid(6) skips "Model:", and trimmed drops the padding that follows it.
        if (line.startsWith(QLatin1String("Model:")))
            return line.mid(6).trimmed();
    }
    return QString();
}

bool readCard(const QString &rootDir, const QString &pciIds, const QString &deviceDir, ZoVideoController *card)
{
    quint16 vendor = 0, device = 0;
    // Both ids are required; a folder lacking either is not counted as a card.
    if (!readId(deviceDir + QStringLiteral("/vendor"), &vendor)
        || !readId(deviceDir + QStringLiteral("/device"), &device))
        return false;

    QString vendorName, deviceName;
    ZoGpuInfo::pciNames(pciIds, vendor, device, &vendorName, &deviceName);
    // An unlisted device 0x1234 becomes "Device 1234".
    if (deviceName.isEmpty())
        deviceName = QStringLiteral("Device ") + hexId(device);
    const QString word = vendorWord(vendor, vendorName);

    QString processor = marketingName(deviceName);
    if (vendor == kNvidiaVendor) {
        // The device folder links to the card's PCI address.
        QString model = nvidiaDriverModel(rootDir, QFileInfo(QFileInfo(deviceDir).canonicalFilePath()).fileName());
        // The driver model already starts with the maker word. Dropping it stops Name from
        // repeating it: "NVIDIA GeForce GTX 260" gives processor "GeForce GTX 260" and Name
        // "NVIDIA GeForce GTX 260".
        if (model.startsWith(word + QLatin1Char(' ')))
            model = model.mid(word.size() + 1).trimmed();
        if (!model.isEmpty())
            processor = model;
    }

    card->VideoProcessor = processor;
    // Caption, Description and Name get the same maker-plus-model text, so a matcher reading any
    // of them sees both.
    card->Name = word + QLatin1Char(' ') + processor;
    card->Caption = card->Name;
    card->Description = card->Name;
    return true;
}

void replaceIfSet(QString &stored, const QString &value)
{
    // Empty texts never erase a value from an earlier card or an earlier query.
    if (!value.isEmpty())
        stored = value;
}

} // namespace

ZoGpuInfo::ZoGpuInfo(const QString &rootDir)
    : m_rootDir(rootDir)
    , m_ready(QFileInfo(drmDir(rootDir)).isDir())
{
}

ZoGpuInfo *ZoGpuInfo::instance()
{
    return instance(QStringLiteral("/"));
}

ZoGpuInfo *ZoGpuInfo::instance(const QString &rootDir)
{
    // Several detectors may start at once; the readers outlive them all,
    // also the detectors that still run while the program ends.
    static QMutex mutex;
    // The hash is made with new and never deleted, so no static destructor removes it at exit
    // while a detector thread may still call instance. Each reader it holds lives just as long.
    static auto &readers = *new QHash<QString, ZoGpuInfo *>;
    // cleanPath lets "/tmp/x/" and "/tmp/x" share one reader.
    const QString key = QDir::cleanPath(rootDir);
    QMutexLocker lock(&mutex);
    // operator[] inserts a null pointer on the first lookup, which is filled below. All of this
    // runs under the lock, so two threads never make two readers for one key.
    ZoGpuInfo *&reader = readers[key];
    if (!reader)
        reader = new ZoGpuInfo(key);
    return reader;
}

bool ZoGpuInfo::isReady() const
{
    return m_ready;
}

bool ZoGpuInfo::queryVideoController()
{
    if (!m_ready)
        return false;
    bool ok = false;
    // The cards are read without the lock; only the merge below holds it, so videoController waits
    // only for that merge.
    const QList<ZoVideoController> cards = readControllers(m_rootDir, &ok);
    if (!ok)
        return false;
    QMutexLocker lock(&m_mutex);
    // Fields are overwritten card by card. With card0 and card1 both filled, the record describes
    // card1. An empty list keeps the previous record and still returns true.
    for (const ZoVideoController &card : cards) {
        replaceIfSet(m_controller.Caption, card.Caption);
        replaceIfSet(m_controller.Description, card.Description);
        replaceIfSet(m_controller.Name, card.Name);
        replaceIfSet(m_controller.VideoProcessor, card.VideoProcessor);
    }
    return true;
}

ZoVideoController ZoGpuInfo::videoController() const
{
    QMutexLocker lock(&m_mutex);
    return m_controller;
}

QList<ZoVideoController> ZoGpuInfo::readControllers(const QString &rootDir, bool *ok)
{
    QList<ZoVideoController> cards;
    const QDir drm(drmDir(rootDir));
    // ok tells an unreadable list apart from a readable list with no cards.
    const bool readable = drm.exists() && drm.isReadable();
    if (ok)
        *ok = readable;
    if (!readable)
        return cards;

    const QString pciIds = pciIdsPath(rootDir);
    for (const QString &card : numberedEntries(drm, QStringLiteral("card"))) {
        ZoVideoController controller;
        // Card folders whose ids cannot be read are left out silently.
        if (readCard(rootDir, pciIds, drm.filePath(card + QStringLiteral("/device")), &controller))
            cards << controller;
    }
    return cards;
}

bool ZoGpuInfo::pciNames(const QString &pciIdsPath, quint16 vendor, quint16 device, QString *vendorName,
                         QString *deviceName)
{
    vendorName->clear();
    // Both names are cleared first, so a failed open or an unlisted vendor leaves them empty.
    deviceName->clear();
    QFile f(pciIdsPath);
    if (!f.open(QIODevice::ReadOnly))
        return false;

    const QByteArray vendorKey = hexId(vendor).toLatin1();
    const QByteArray deviceKey = hexId(device).toLatin1();
    bool inVendor = false;
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // "xxxx  vendor", "\txxxx  device", "\t\txxxx xxxx  subsystem";
        // the device classes follow the vendors.
        if (line.startsWith("C "))
            break;
        // A line without a tab starts a vendor. Once inside the wanted vendor, the next such line
        // ends its block, so the device search never leaves it.
        if (!line.startsWith('\t')) {
            if (inVendor)
                break;
            // size > 6 ensures a name follows "xxxx  ", and the file's key is lower-cased before
            // it is compared.
            if (line.size() > 6 && line.left(4).toLower() == vendorKey && line.mid(4, 2) == "  ") {
                inVendor = true;
                *vendorName = QString::fromUtf8(line.mid(6)).trimmed();
            }
            continue;
        }
        // Subsystem lines ("\t\t") are passed over. A device line "\txxxx  name" has its name from
        // column 7.
        if (inVendor && !line.startsWith("\t\t") && line.size() > 7 && line.mid(1, 4).toLower() == deviceKey
            && line.mid(5, 2) == "  ") {
            *deviceName = QString::fromUtf8(line.mid(7)).trimmed();
            break;
        }
    }
    // Returns true whenever the vendor was found, even if the device was not.
    return inVendor;
}

QString ZoGpuInfo::pciIdsPath(const QString &rootDir)
{
    const QDir root(rootDir);
    // hwdata is preferred. Otherwise the misc path is returned even if it is missing; pciNames
    // then fails to open it, and readCard falls back to "Device xxxx" and the hex vendor word.
    const QString hwdata = root.filePath(QStringLiteral("usr/share/hwdata/pci.ids"));
    if (QFileInfo::exists(hwdata))
        return hwdata;
    return root.filePath(QStringLiteral("usr/share/misc/pci.ids"));
}

QString ZoGpuInfo::amdRenderNode(const QString &rootDir)
{
    const QDir drm(drmDir(rootDir));
    for (const QString &card : numberedEntries(drm, QStringLiteral("card"))) {
        const QString deviceDir = drm.filePath(card + QStringLiteral("/device"));
        quint16 vendor = 0;
        // Only cards whose vendor is kAmdVendor are considered, in card-number order.
        if (!readId(deviceDir + QStringLiteral("/vendor"), &vendor) || vendor != kAmdVendor)
            continue;
        const QStringList nodes = numberedEntries(QDir(deviceDir + QStringLiteral("/drm")), QStringLiteral("renderD"));
        // Takes the lowest-numbered renderD entry of the first such card that has one; a card
        // without render nodes is passed over.
        if (!nodes.isEmpty())
            return QDir(rootDir).filePath(QStringLiteral("dev/dri/") + nodes.first());
    }
    return QString();
}
