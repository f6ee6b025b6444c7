/*
 * A message dialog built from a QDialogButtonBox, with an icon, scrolling text and standard
 * buttons. Its exec result is the QMessageBox::StandardButton that was clicked, not Accepted or
 * Rejected. question, info and alert each build one on the stack through run, tag it with a kind
 * and run it modally. Closing the window answers escapeButton. dialogRequest describes the box as
 * kind, title, text, buttons and default button, and applyAnswer closes it with a given button.
 */
#include "zomessagebox.h"
#include "zomessagetext.h"
#include "zopref.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// This is the side length, in pixels, of the style's standard icons.
constexpr int kIconSize = 32;

QPixmap boxIcon(int type, QMessageBox::StandardButtons buttons, const QStyle *style)
{
    // Alert uses the skin's msg_alert.png when it loads, and the style's warning icon otherwise.
    // Other boxes get a question icon when Yes, No or Cancel is offered, and an information icon
    // otherwise. For example, Ok|Cancel gives the question icon and Ok alone gives the information
    // icon.
    if (type == ZoMessageBox::Alert) {
        const QString skinned = ZoPref::skinDir() + QStringLiteral("/msg_alert.png");
        const QPixmap pixmap(skinned);
        if (!pixmap.isNull())
            return pixmap;
        return style->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(kIconSize, kIconSize);
    }
    const bool asks = buttons & (QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    return style->standardIcon(asks ? QStyle::SP_MessageBoxQuestion : QStyle::SP_MessageBoxInformation)
        .pixmap(kIconSize, kIconSize);
}

} // namespace

// An empty button set becomes Ok alone, so the box can always be answered. The casts rely on
// QMessageBox and QDialogButtonBox sharing their standard button values. The trailing bool is not
// read.
ZoMessageBox::ZoMessageBox(int type, const QString &text, const QString &title,
                           QMessageBox::StandardButtons buttons, QWidget *parent,
                           QMessageBox::StandardButton defaultButton, bool)
    : ZoDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_kind(QStringLiteral("box")), m_text(text), m_defaultButton(defaultButton),
      m_buttonBox(new QDialogButtonBox(QDialogButtonBox::StandardButtons(buttons ? int(buttons) : int(QMessageBox::Ok)), this))
{
    setObjectName(QStringLiteral("ZoMessageBox"));
    setWindowTitle(title.isEmpty() ? ZoPref::product_name() : title);

    auto *iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("iconLabel"));
    // The icon reads the buttons back from the box, so an Ok that was substituted for no buttons
    // also counts.
    iconLabel->setPixmap(boxIcon(type, standardButtons(), style()));
    iconLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto *textLabel = new QLabel(this);
    textLabel->setObjectName(QStringLiteral("textLabel"));
    textLabel->setTextFormat(Qt::AutoText);
    textLabel->setText(text);

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(iconLabel, 0, Qt::AlignTop);
    row->addWidget(new ZoMessageText(textLabel), 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_buttonBox);

    // A default button that the box lacks, NoButton included, finds no button and leaves the box
    // without a default.
    if (QPushButton *button = m_buttonBox->button(QDialogButtonBox::StandardButton(defaultButton))) {
        button->setDefault(true);
        button->setFocus();
    }
    // Each click ends exec with that button's value. For example, Yes returns QMessageBox::Yes.
    connect(m_buttonBox, &QDialogButtonBox::clicked, this,
            [this](QAbstractButton *button) { done(m_buttonBox->standardButton(button)); });
    adjustSize();
}

int ZoMessageBox::run(const char *kind, int type, const QString &text, const QString &title,
                      QMessageBox::StandardButtons buttons, QWidget *parent,
                      QMessageBox::StandardButton defaultButton)
{
    ZoMessageBox box(type, text, title, buttons, parent, defaultButton);
    // The kind is set after construction, because the constructor sets it to "box". It is what
    // dialogRequest reports.
    box.m_kind = QLatin1String(kind);
    return box.exec();
}

int ZoMessageBox::question(const QString &text, const QString &title, QMessageBox::StandardButtons buttons,
                           QWidget *parent, QMessageBox::StandardButton defaultButton, bool)
{
    return run("question", Plain, text, title, buttons, parent, defaultButton);
}

int ZoMessageBox::info(const QString &text, const QString &title, QWidget *parent, bool)
{
    // info and alert both offer Ok alone with Ok as the default. alert differs only in its icon
    // and its kind.
    return run("info", Plain, text, title, QMessageBox::Ok, parent, QMessageBox::Ok);
}

int ZoMessageBox::alert(const QString &text, const QString &title, QWidget *parent, bool)
{
    return run("alert", Alert, text, title, QMessageBox::Ok, parent, QMessageBox::Ok);
}

QString ZoMessageBox::text() const
{
    return m_text;
}

QMessageBox::StandardButtons ZoMessageBox::standardButtons() const
{
    return QMessageBox::StandardButtons(int(m_buttonBox->standardButtons()));
}

QMessageBox::StandardButton ZoMessageBox::escapeButton() const
{
    // For example, Yes|No gives No, and Ok alone gives NoButton, so closing an info box with its
    // close button returns 0.
    const QMessageBox::StandardButtons buttons = standardButtons();
    if (buttons & QMessageBox::Cancel)
        return QMessageBox::Cancel;
    if (buttons & QMessageBox::No)
        return QMessageBox::No;
    return QMessageBox::NoButton;
}

void ZoMessageBox::reject()
{
    // Escape and the window's close button end here, answering escapeButton instead of Rejected.
    done(escapeButton());
}

ZoDialogRequest ZoMessageBox::dialogRequest() const
{
    ZoDialogRequest request;
    request.kind = m_kind;
    request.title = windowTitle();
    request.text = m_text;
    request.buttons = int(standardButtons());
    request.defaultButton = m_defaultButton;
    return request;
}

int ZoMessageBox::applyAnswer(const ZoDialogAnswer &answer)
{
    // An answer of NoButton, or one naming a button the box lacks, falls back to escapeButton. For
    // example, Yes on an Ok-only box closes it with NoButton.
    const bool offered = answer.button != QMessageBox::NoButton && (standardButtons() & answer.button);
    done(offered ? answer.button : escapeButton());
    return result();
}
