/*
 * Tests WaveFileWriter against WavInfo, which parses a WAV file from disk. Each test opens a
 * writer, writes to it, then finishes or destroys it, and reads the file as another process would.
 * The header must be valid from open on, with the sizes left at zero until finish. Finish must
 * also happen on reopen and on destruction. Files go into the temp folder under fixed names, so
 * each run rewrites the same files.
 */
#include "wavefilewriter.h"
#include "wavinfo.h"
#include "zotestenv.h"

#include <QDir>
#include <QtTest>

class TestWaveFileWriter : public QObject
{
    Q_OBJECT

private slots:
    void headerValidFromOpen();
    void finalSizes();
    void formats_data();
    void formats();
    void capturedFormatRewritesHeader();
    void finishedOnReopenAndDestruction();
    void nonLatin1Path();
    void openFailure();

private:
    QString path(const QString &name) const { return QDir::tempPath() + QLatin1Char('/') + name; }
};

void TestWaveFileWriter::headerValidFromOpen()
{
    const QString file = path(QStringLiteral("open.wav"));
    WaveFileWriter writer;
    // Paths are passed as the local 8-bit bytes that QFile::encodeName gives.
    QVERIFY(writer.open(QFile::encodeName(file), 44100, 2, 16));

    // What a reader finds while the recorder is still running (or killed).
    WavInfo info = WavInfo::read(file);
    QVERIFY(info.valid);
    // The header alone is 44 bytes. The riff size counts everything after its first 8 bytes, hence
    // 36.
    QCOMPARE(info.fileSize, 44);
    QCOMPARE(info.riffSize, 36u);
    QCOMPARE(info.dataSize, 0u);
    QCOMPARE(info.sampleRate, 44100u);
    QCOMPARE(int(info.channels), 2);
    QCOMPARE(int(info.bits), 16);

    // A file that got no audio ends as the bare header.
    writer.finish();
    QVERIFY(!writer.isOpen());
    info = WavInfo::read(file);
    QVERIFY(info.valid);
    QCOMPARE(info.fileSize, 44);
    QCOMPARE(info.riffSize, 36u);
    QCOMPARE(info.dataSize, 0u);
}

void TestWaveFileWriter::finalSizes()
{
    const QString file = path(QStringLiteral("sizes.wav"));
    QByteArray pcm(4096, '\0');
    for (int i = 0; i < pcm.size(); ++i)
        pcm[i] = char(i * 7);
    {
        WaveFileWriter writer;
        QVERIFY(writer.open(QFile::encodeName(file), 22050, 1, 16));
        QVERIFY(writer.write(pcm.constData(), pcm.size()));
        // A null pointer writes the given count of zero bytes, as the last check below confirms.
        QVERIFY(writer.write(nullptr, 10));   // silence
        QCOMPARE(WavInfo::read(file).dataSize, 0u);   // sizes wait for finish
        writer.finish();
    }
    const WavInfo info = WavInfo::read(file);
    QVERIFY(info.valid);
    // 44 header bytes plus 4096 PCM bytes plus 10 bytes of silence. riffSize is the data size plus
    // the 36 header bytes after the first 8.
    QCOMPARE(info.fileSize, 44 + 4096 + 10);
    QVERIFY(info.sizesFinal());
    QCOMPARE(info.dataSize, 4106u);
    QCOMPARE(info.riffSize, 4106u + 36);
    QCOMPARE(info.data.left(4096), pcm);
    QCOMPARE(info.data.mid(4096), QByteArray(10, '\0'));
}

void TestWaveFileWriter::formats_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("byteRate");
    QTest::addColumn<int>("blockAlign");
    // byteRate is rate × channels × bits / 8 and blockAlign is channels × bits / 8, e.g. 48000 × 2
    // × 3 = 288000 and 2 × 3 = 6.
    QTest::newRow("CD stereo") << 44100 << 2 << 16 << 176400 << 4;
    QTest::newRow("mono 22 kHz") << 22050 << 1 << 16 << 44100 << 2;
    QTest::newRow("24-bit stereo") << 48000 << 2 << 24 << 288000 << 6;
    QTest::newRow("8-bit telephone") << 8000 << 1 << 8 << 8000 << 1;
}

void TestWaveFileWriter::formats()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, bits);
    QFETCH(int, byteRate);
    QFETCH(int, blockAlign);
    const QString file = path(QStringLiteral("format.wav"));
    {
        WaveFileWriter writer;
        QVERIFY(writer.open(QFile::encodeName(file), rate, channels, bits));
        // Ten whole frames are written. The writer is destroyed at the end of the block and never
        // finished by hand, so destruction has to finish the file for sizesFinal to pass.
        QVERIFY(writer.write(QByteArray(blockAlign * 10, 'x').constData(), blockAlign * 10));
    }
    const WavInfo info = WavInfo::read(file);
    QVERIFY(info.valid);
    QVERIFY(info.sizesFinal());
    QCOMPARE(int(info.sampleRate), rate);
    QCOMPARE(int(info.channels), channels);
    QCOMPARE(int(info.bits), bits);
    QCOMPARE(int(info.byteRate), byteRate);
    QCOMPARE(int(info.blockAlign), blockAlign);
}

void TestWaveFileWriter::capturedFormatRewritesHeader()
{
    // Asked for 24-bit stereo, the device gave 16-bit mono: the header must
    // describe the data, already before the file is finished.
    const QString file = path(QStringLiteral("captured.wav"));
    WaveFileWriter writer;
    QVERIFY(writer.open(QFile::encodeName(file), 44100, 2, 24));
    // setFormat after open rewrites the header of the file already on disk.
    writer.setFormat(44100, 1, 16);
    WavInfo info = WavInfo::read(file);
    QVERIFY(info.valid);
    QCOMPARE(int(info.channels), 1);
    QCOMPARE(int(info.bits), 16);
    QVERIFY(info.formatConsistent());

    QVERIFY(writer.write(QByteArray(200, 'a').constData(), 200));
    // 44 header bytes plus 200 bytes of data.
    QCOMPARE(WavInfo::read(file).fileSize, 244);   // the header rewrite kept the position
    writer.finish();
    info = WavInfo::read(file);
    QCOMPARE(int(info.channels), 1);
    QCOMPARE(int(info.bits), 16);
    QVERIFY(info.sizesFinal());
    QCOMPARE(info.data, QByteArray(200, 'a'));
}

void TestWaveFileWriter::finishedOnReopenAndDestruction()
{
    const QString first = path(QStringLiteral("first.wav"));
    const QString second = path(QStringLiteral("second.wav"));
    {
        WaveFileWriter writer;
        QVERIFY(writer.open(QFile::encodeName(first), 8000, 1, 16));
        QVERIFY(writer.write(QByteArray(100, 'a').constData(), 100));
        // Opening a second file finishes the first, with its 100 bytes in the data size.
        QVERIFY(writer.open(QFile::encodeName(second), 8000, 1, 16));
        QVERIFY(WavInfo::read(first).sizesFinal());
        QCOMPARE(WavInfo::read(first).dataSize, 100u);
        QVERIFY(writer.write(QByteArray(60, 'b').constData(), 60));
    }
    const WavInfo info = WavInfo::read(second);
    QVERIFY(info.sizesFinal());
    QCOMPARE(info.dataSize, 60u);
}

void TestWaveFileWriter::nonLatin1Path()
{
    const QString folder = path(QStringLiteral("Запись 録音 ü"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/narration Ω.wav");
    {
        WaveFileWriter writer;
        QVERIFY(writer.open(QFile::encodeName(file), 44100, 2, 16));
    }
    // The listing must hold exactly this one name, decoded back to the same characters.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList {QStringLiteral("narration Ω.wav")});
    QVERIFY(WavInfo::read(file).valid);
}

void TestWaveFileWriter::openFailure()
{
    WaveFileWriter writer;
    QVERIFY(!writer.open(QFile::encodeName(path(QStringLiteral("missing/folder/x.wav"))), 44100, 2, 16));
    QVERIFY(!writer.isOpen());
    // A write to a writer that failed to open returns false. finish is still called on it, and the
    // test only needs that call to return.
    QVERIFY(!writer.write("abcd", 4));
    writer.finish();
}

ZO_TEST_MAIN_CORE(TestWaveFileWriter)
#include "tst_wavefilewriter.moc"
