#pragma once

#include "zomtaskitemdata.h"
#include "zoprofilemanager.h"
#include "zoprofilepropertywidget.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

// The shipped profiles loaded as the program loads them, tasks made from
// them, and a panel that shows those tasks.
class PanelFixture
{
public:
    PanelFixture();

    QString profileUrl(const QString &name) const;
    // A copy of a shipped profile in the user folder, loaded; its companion
    // file holds the lines.
    QString userProfile(const QString &name, int number, const QByteArray &iniLines);
    ZomTaskItemData *addTask(const QString &url, const QString &outputName);
    QList<ZomTaskItemData *> tasks() const;

    template <typename T> T *child(const QString &name) const { return panel->findChild<T *>(name); }

    ZoProfileManager manager;
    std::unique_ptr<ZoProfilePropertyWidget> panel;
    std::vector<std::unique_ptr<ZomTaskItemData>> records;
};

// Screenshots go to VORPANE_TEST_ARTIFACTS, else the build's test-artifacts.
QString artifactPath(const QString &fileName);
// The shipped skin, as the program applies it.
void applySkin();
