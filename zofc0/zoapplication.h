#pragma once

#include <QApplication>
#include <QHash>
#include <QPointer>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;
class QTranslator;
class ZoLangItemModel;
class ZoMainWindow;
class ZoSkin;
class ZoSkinItemModel;

// The program's application object: preferences, skins and languages set
// up once, and one running instance per user that later starts hand their
// arguments to.
class ZoApplication : public QApplication
{
    Q_OBJECT
public:
    ZoApplication(const QString &id, int &argc, char **argv);
    ~ZoApplication() override;

    static ZoApplication *instance();

    void setZofcVersion(int version);
    int zofcVersion() const;

    void installTranslators();
    void initCfg(void *reserved, bool createMissing);
    // True when the command line was handled here and the program ends.
    bool processCmdLine(int argc, char **argv);

    // False: this process is the instance and now listens for later starts.
    // True: another instance runs and has taken this start's arguments and
    // the bring-to-front message, unless handOverFailed(). A lock file whose
    // owner is gone is taken over (see ZoLockFile), and the log says so.
    bool isRunning(const QString &id);
    // The running instance did not acknowledge this start's arguments within
    // a few seconds (it is frozen or hung) and will not act on them; the
    // user has been told which presentations it did not receive.
    bool handOverFailed() const;
    void setActivationWindow(QWidget *window, bool activateOnMessage = true);
    QWidget *activationWindow() const;
    // Sends one message line to the running instance.
    bool sendMessage(const QString &message, int timeoutMs = 1000);
    // This start's arguments after the program name, a relative file name
    // made absolute against this start's folder, so that another process
    // finds the same file; options (a leading "-") stay as given.
    QStringList absoluteArguments() const;

    void setMainWindow(ZoMainWindow *window);
    ZoMainWindow *mainWindow() const;

    ZoSkin *currentSkin() const;
    ZoSkinItemModel *skinModel() const;
    ZoLangItemModel *langModel() const;

    // Where the instance lock and socket live: $XDG_RUNTIME_DIR when it is
    // the user's own, else the private folder; empty when neither is usable.
    static QString runtimeDir();

public slots:
    // Shows the activation window, restores it when minimised, raises and
    // activates it.
    void activateWindow();

signals:
    void messageReceived(const QString &message);
    // The arguments that a later start handed over, decoded.
    void argumentsReceived(const QStringList &arguments);

private slots:
    void slotNewConnection();

private:
    bool connectToInstance(QLocalSocket *socket, int timeoutMs);
    bool sendLines(const QStringList &lines, int timeoutMs);
    // Hands the lines over and waits for the instance's acknowledgement.
    bool handOver(const QStringList &lines);
    void readLines(QLocalSocket *socket);
    void handleLine(const QString &line);

    struct Connection
    {
        QByteArray buffer;
        bool fresh = true;      // no line read yet
        bool handOver = false;  // lines kept until the later start says "take"
        QStringList kept;
    };

    QString m_id;
    QString m_socketPath;
    int m_zofcVersion = 0;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    QHash<QLocalSocket *, Connection> m_pending;
    QPointer<QWidget> m_activationWindow;
    bool m_activateOnMessage = true;
    bool m_handOverFailed = false;
    QPointer<ZoMainWindow> m_mainWindow;
    ZoSkinItemModel *m_skinModel = nullptr;
    ZoLangItemModel *m_langModel = nullptr;
    QList<QTranslator *> m_translators;
};
