/*
 * Checks this machine's input device list from the sound library, then checks that the preferences
 * dialog shows exactly that list. The list must be obtainable, hold no duplicate names and contain
 * the default device if one is named. The dialog's device combo box must hold every name and be
 * enabled only when at least one device exists.
 */
#include "preferencesdialog.h"
#include "zomainwindow.h"
#include "zosounddevices.h"
#include "zotestenv.h"

#include <QApplication>

// The machine's own devices, as the sound library reports them: a machine
// without any (a build server) gives an empty list, shown as such.
class TestSoundDevices : public QObject
{
    Q_OBJECT
private slots:
    void enumerationOfThisMachine();
    void dialogShowsThisMachinesDevices();
};

void TestSoundDevices::enumerationOfThisMachine()
{
    bool ok = false;
    const QStringList names = ZoSoundDevices::inputDeviceNames(&ok);
    QVERIFY(ok);
    // A set drops repeats, so equal sizes mean no name appears twice.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    const QString fallback = ZoSoundDevices::defaultInputDeviceName();
    // An empty default is allowed for a machine with no devices.
    QVERIFY(fallback.isEmpty() || names.contains(fallback));
    // The seeded entry shows that the query appends rather than clears: one existing entry plus
    // three devices must give four.
    QStringList queried{QStringLiteral("already there")};
    QCOMPARE(querySoundDevices(queried), 0);
    QCOMPARE(queried.size(), names.size() + 1);
    qInfo("input devices here: %d", int(names.size()));
}

void TestSoundDevices::dialogShowsThisMachinesDevices()
{
    const QStringList names = ZoSoundDevices::inputDeviceNames();
    ZoMainWindow window;
    PreferencesDialog dialog(&window);
    QCOMPARE(dialog.comboBoxChooseDevice->count(), names.size());
    for (const QString &name : names)
        QVERIFY(dialog.comboBoxChooseDevice->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0);
    QCOMPARE(dialog.comboBoxChooseDevice->isEnabled(), !names.isEmpty());
}

ZO_TEST_MAIN_BIN(TestSoundDevices)
#include "tst_sounddevices.moc"
