#pragma once

#include <QColor>
#include <QComboBox>
#include <QVector>

// A combo box of colours: the standard colours, numbered user colours and an
// optional last item "More..." that asks for a further colour.
class QtColorComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit QtColorComboBox(QWidget *parent = nullptr);

    void setStandardColors();
    void addColor(const QColor &color, const QString &name);
    void insertColor(int index, const QColor &color, const QString &name);
    void addUserColor(const QColor &color);
    void setUserColors(const QVector<QColor> &colors);
    void setColorDialogEnabled(bool enabled);
    bool isColorDialogEnabled() const;
    int colorCount() const;
    QColor colorAt(int index) const;
    QColor currentColor() const;
    void setCurrentColor(const QColor &color);

    QSize sizeHint() const override;

signals:
    void activated(QColor color);
    void highlighted(QColor color);
    void addUserDefinedColor(QColor color);

private slots:
    void emitActivatedColor(int index);
    void emitHighlightedColor(int index);

private:
    bool isMoreIndex(int index) const;
    QString nextUserColorName();

    QColor m_lastActivated;
    int m_userColorCount = 0;
    bool m_colorDialogEnabled = false;
};
