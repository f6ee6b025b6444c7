#pragma once

#include <QLabel>

// Why a name typed into the task list was refused, in red under the place
// it was typed, until the next click or edit, or until the list moves
// under it.
class ZoNameReason : public QLabel
{
    Q_OBJECT
public:
    explicit ZoNameReason(QWidget *parent);

    // area: where the name was typed, in the parent's coordinates.
    void showUnder(const QRect &area, const QString &reason);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool m_clickHides = false;
};
