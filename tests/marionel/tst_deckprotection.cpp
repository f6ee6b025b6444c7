// Presentations encrypted under an open password are recognised before
// LibreOffice reads them; everything else is left to LibreOffice.
#include "zodeckprotection.h"
#include "zopresentationfixtures.h"
#include "zotestenv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace Fx = ZoPresentationFixtures;

namespace {

const QByteArray CompoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// Builds one 128-byte directory entry. Each character goes into the low byte of its UTF-16 unit,
// so only names of 8-bit characters come out as written.
QByteArray directoryEntry(const QString &name, char type)
{
    QByteArray entry(128, '\0');
    for (int i = 0; i < name.size(); ++i)
        entry[2 * i] = char(name.at(i).unicode());
    // Byte length of the name plus its two-byte terminator: "Root Entry" has 10 characters, giving
    // 22.
    entry[0x40] = char(2 * name.size() + 2);
    // Type byte: the callers pass 5 for the root entry and 2 for each stream.
    entry[0x42] = type;
    return entry;
}

// A compound file of one directory sector: what Office wraps an encrypted package in.
QByteArray compoundFile(const QStringList &streams)
{
    // The 512-byte header sector is the signature followed by 504 zero bytes; no other header
    // field is filled in.
    QByteArray bytes = CompoundSignature + QByteArray(504, '\0');
    QByteArray directory = directoryEntry(QStringLiteral("Root Entry"), 5);
    for (const QString &s : streams)
        directory += directoryEntry(s, 2);
    // Pads the directory to one 512-byte sector, which fits the root and at most three streams.
    // With two streams, 384 bytes of entries get 128 bytes of padding, and the file is 1024 bytes.
    return bytes + directory + QByteArray(512 - directory.size(), '\0');
}

// The binary presentation with its current-user atom marked as encrypted.
QByteArray markedEncrypted(const QByteArray &ppt)
{
    static const QByteArray plainToken("\x14\x00\x00\x00\x5F\xC0\x91\xE3", 8);
    QByteArray bytes = ppt;
    // Only offsets that are multiples of 64 are tried, and each must leave 16 readable bytes. A
    // matching record at any other offset is not found.
    for (int at = 0; at + 16 <= bytes.size(); at += 64) {
        if (bytes.mid(at, 4) == QByteArray("\x00\x00\xF6\x0F", 4) && bytes.mid(at + 8, 8) == plainToken) {
            // Overwrites the last four bytes of the matched token in place, so the copy keeps the
            // fixture's size.
            bytes.replace(at + 12, 4, QByteArray("\xDF\xC4\xD1\xF3", 4));
            return bytes;
        }
    }
    // An empty result tells the caller that no atom was found; the test turns it into a failure
    // with a message.
    return QByteArray();
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file yields an empty array, and markedEncrypted then returns empty
    // as well.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestDeckProtection : public QObject
{
    Q_OBJECT

private slots:
    void needsPassword_data();
    void needsPassword();

private:
    // Holds every generated file; the fixture rows are read from their own paths instead.
    QTemporaryDir m_work;
};

void TestDeckProtection::needsPassword_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("protectedDeck");

    QTest::newRow("OpenDocument with an open password") << "locked odp" << true;
    QTest::newRow("OpenDocument") << "odp" << false;
    QTest::newRow("OOXML package") << "pptx" << false;
    QTest::newRow("encrypted OOXML package") << "encrypted package" << true;
    QTest::newRow("binary presentation") << "ppt" << false;
    QTest::newRow("binary presentation, encrypted") << "encrypted ppt" << true;
    QTest::newRow("binary presentation, properties encrypted") << "encrypted summary" << true;
    QTest::newRow("compound file of other streams") << "other compound" << false;
    QTest::newRow("truncated compound file") << "truncated compound" << false;
    QTest::newRow("text") << "text" << false;
    QTest::newRow("empty") << "empty" << false;
    QTest::newRow("missing") << "missing" << false;
}

void TestDeckProtection::needsPassword()
{
    QFETCH(QString, kind);
    QFETCH(bool, protectedDeck);

    // Default target in the work folder. Every generated file, the text one included, gets the
    // .ppt suffix. The "missing" row keeps this path and never writes it.
    QString path = m_work.filePath(kind + QStringLiteral(".ppt"));
    QByteArray bytes;
    if (kind == QLatin1String("locked odp")) {
        path = Fx::passwordDeck();
        if (path.isEmpty())
            QSKIP("python3-uno is missing: no password-protected fixture");
    } else if (kind == QLatin1String("odp") || kind == QLatin1String("pptx") || kind == QLatin1String("ppt")) {
        path = Fx::standardDeck(kind);
        QVERIFY(!path.isEmpty());
    } else if (kind == QLatin1String("encrypted package")) {
        bytes = compoundFile({QStringLiteral("EncryptionInfo"), QStringLiteral("EncryptedPackage")});
    } else if (kind == QLatin1String("encrypted ppt")) {
        bytes = markedEncrypted(contents(Fx::standardDeck(QStringLiteral("ppt"))));
        QVERIFY2(!bytes.isEmpty(), "no current-user atom in the binary presentation");
    } else if (kind == QLatin1String("encrypted summary")) {
        // This row and "other compound" differ only in the third stream's name, so the expected
        // answer rests on that name alone.
        bytes = compoundFile({QStringLiteral("PowerPoint Document"), QStringLiteral("Current User"),
                              QChar(5) + QStringLiteral("EncryptedSummary")});
    } else if (kind == QLatin1String("other compound")) {
        bytes = compoundFile({QStringLiteral("PowerPoint Document"), QStringLiteral("Current User"),
                              QChar(5) + QStringLiteral("SummaryInformation")});
    } else if (kind == QLatin1String("truncated compound")) {
        // Keeping 700 bytes leaves the 512-byte header, the root entry and 60 bytes of the
        // "EncryptionInfo" entry. Its name survives, but not the length at 0x40 or the type at
        // 0x42, and no "EncryptedPackage" entry remains.
        bytes = compoundFile({QStringLiteral("EncryptionInfo"), QStringLiteral("EncryptedPackage")}).left(700);
    } else if (kind == QLatin1String("text")) {
        bytes = "These are notes, not a presentation.\n";
    }
    // Writes only the rows that built bytes, plus "empty" to get a 0-byte file. Fixture rows have
    // no bytes, so their files are left untouched.
    if (!bytes.isEmpty() || kind == QLatin1String("empty")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QCOMPARE(ZoDeckProtection::needsPassword(path), protectedDeck);
}

ZO_TEST_MAIN_CORE(TestDeckProtection)
#include "tst_deckprotection.moc"
