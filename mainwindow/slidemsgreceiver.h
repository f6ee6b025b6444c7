#pragma once

#include "zomsgbus.h"

#include <QPointer>

class ZomTaskItemView;

// "SlideMsgWindow": the slide export of an import posts its progress here
// (message 1825, wParam the percentage, lParam the task key), and the task
// with that key hears about it on the GUI thread.
class SlideMsgReceiver : public ZoMsgReceiver
{
    Q_OBJECT
public:
    static constexpr uint kSlideExportProgressMsg = 1825;

    explicit SlideMsgReceiver(QObject *parent = nullptr);

    // The list view whose model holds the importing tasks.
    void setTaskView(ZomTaskItemView *view);

    qintptr message(uint msg, quintptr wParam, const QVariant &lParam) override;

private:
    void exportProgress(quintptr percent, const QByteArray &key);

    QPointer<ZomTaskItemView> m_view;
};
