#pragma once

#include <QLabel>

class ZomBalloonBtn;

// The balloon listing the record panel's hot keys: a small frameless window
// of the balloon button. A click hides it and brings the show forward.
class ZomBalloonLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ZomBalloonLabel(ZomBalloonBtn *button);

signals:
    void ActivePPT();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
