#pragma once

#include <QStandardItemModel>

#include <memory>

class ZoSkin;

// The installed skins, one row per folder under skinRootDir(), and the
// current one.
class ZoSkinItemModel : public QStandardItemModel
{
    Q_OBJECT
public:
    explicit ZoSkinItemModel(QObject *parent = nullptr);
    ~ZoSkinItemModel() override;

    // The model of the application, made on first use.
    static ZoSkinItemModel *instance();
    static QString currentAppSkinUrl();
    static QString skinRootDir();

    ZoSkin *currentSkin() const;
    // Stores the choice, applies the skin's style sheet and announces the
    // change; false when no such skin exists.
    bool setCurrentSkin(const QString &name);

signals:
    void skinChanged(ZoSkin *skin);

private:
    void reload();

    std::unique_ptr<ZoSkin> m_current;
};
