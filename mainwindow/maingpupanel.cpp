/*
 * Sets up and drives the GPU acceleration controls: a CUDA toggle button and an ATI toggle button,
 * each with a label that plays an animation while the card encodes, plus a preferences button.
 * initGpuUsage finds these widgets by object name, wires them to the accelerator manager instance
 * and starts detection. slotGUPTestApply receives the result, enables the matching button and, on
 * first run, shows a one-time notice. slotChangeGPUState swaps buttons and animations as the
 * converter reports encoding, and updateGpuToolTips keeps tips and accessible names in step with
 * each button's state. When the need_support_cuda preference is false, the wiring and the later
 * slots do nothing further.
 */
#include "mainwindow.h"

#include "preferencesdialog.h"
#include "zoopen.h"
#include "zogpuacceleratormgr.h"
#include "zolog.h"
#include "zomessagebox.h"
#include "zopptconveter.h"
#include "zopref.h"
#include "zoproductinfo.h"
#include "zoprofilemodel.h"
#include "zoskin.h"
#include "zoskinitemmodel.h"

#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

namespace {

// Preference key rewritten from the product info in each initGpuUsage and read by
// gpuSupportOffered; a missing value counts as true.
const QString kNeedSupportCuda = QStringLiteral("need_support_cuda");
// Preference key whose presence alone marks that the first-run notice has been handled.
const QString kFirstNotice = QStringLiteral("encode_gpuaccelector_first");

bool gpuSupportOffered()
{
    return ZoPref::value(kNeedSupportCuda, true).toBool();
}

void logPanel()
{
    ZO_LOG_POS("MainWindow::initGpuUsage");
    writeLog("%s", "");
}

// Shows the button's animation in its place while the card encodes.
bool showAnimation(ZoSkin *skin, QToolButton *button, QLabel *label, QMovie *&movie, const QString &file)
{
    // Returns false and changes nothing when the button or label is missing, the button is hidden,
    // there is no skin, or the skin has no such file; the caller then tries the other card.
    if (!button || !label || !button->isVisible() || !skin || !skin->fileInfo(file).exists())
        return false;
    // The movie is created once and kept in the caller's pointer, so later calls reuse it.
    if (!movie)
        movie = new QMovie(skin->fileInfo(file).filePath());
    label->setMovie(movie);
    movie->jumpToFrame(0);
    // The label is sized to the first frame, so it takes the button's place at the animation's
    // size.
    label->resize(movie->currentImage().size());
    movie->start();
    button->hide();
    label->show();
    return true;
}

} // namespace

void MainWindow::initGpuUsage()
{
    QWidget *c = m_centerWidget;
    // Each lookup returns null when the form lacks the widget, so the code below checks pointers
    // before use.
    m_labelGpuAccelerator = c->findChild<QLabel *>(QStringLiteral("labelGpuAccelerator"));
    m_cudaGifLabel = c->findChild<QLabel *>(QStringLiteral("cudagifLabel"));
    m_atiGifLabel = c->findChild<QLabel *>(QStringLiteral("atigifLabel"));
    m_btnCuda = c->findChild<QToolButton *>(QStringLiteral("btnCuda"));
    m_btnATI = c->findChild<QToolButton *>(QStringLiteral("btnATI"));
    m_btnPreferences = c->findChild<QPushButton *>(QStringLiteral("btnPreferences"));
    // Both animation labels start hidden and appear only through showAnimation.
    if (m_cudaGifLabel && m_atiGifLabel) {
        m_cudaGifLabel->hide();
        m_atiGifLabel->hide();
    }

    // Any product value other than "false", including an empty one, offers GPU support.
    ZoPref::setValue(kNeedSupportCuda, ZoProductInfo::productInfo(kNeedSupportCuda) != QLatin1String("false"));
    if (!gpuSupportOffered()) {
        // Without support the whole panel is hidden, but only when all four widgets exist;
        // otherwise the gap is logged.
        if (m_btnATI && m_btnCuda && m_btnPreferences && m_labelGpuAccelerator) {
            for (QWidget *w : std::initializer_list<QWidget *>{m_labelGpuAccelerator, m_btnCuda, m_btnATI, m_btnPreferences})
                w->hide();
        } else {
            logPanel();
        }
    } else if (m_btnATI && m_btnCuda && m_btnPreferences) {
        // Both card buttons start disabled; slotGUPTestApply enables the one that detection finds.
        m_btnCuda->setEnabled(false);
        m_btnATI->setEnabled(false);
        ZoGPuAcceleratorMgr *manager = ZoGPuAcceleratorMgr::instance();
        connect(m_btnCuda, &QToolButton::toggled, manager, &ZoGPuAcceleratorMgr::slotUseGpuAccelector);
        connect(m_btnATI, &QToolButton::toggled, manager, &ZoGPuAcceleratorMgr::slotUseGpuAccelector);
        connect(m_btnPreferences, &QPushButton::clicked, this, &MainWindow::on_preferences);
    } else {
        logPanel();
    }
    ZoPPTConveter::instance();
    // Tool tips are set before detection, so disabled buttons already read as unsupported.
    updateGpuToolTips();
    startGpuDetection();
}

void MainWindow::startGpuDetection()
{
    if (!gpuSupportOffered())
        return;
    ZoGPuAcceleratorMgr *manager = ZoGPuAcceleratorMgr::instance();
    // UniqueConnection keeps a repeated call from running slotGUPTestApply twice for one answer.
    connect(manager, &ZoGPuAcceleratorMgr::detectGPUACceleratorFinished, this, &MainWindow::slotGUPTestApply,
            Qt::UniqueConnection);
    manager->testGpuAccelerator();
}

void MainWindow::slotGUPTestApply(int state, int err)
{
    // The Profile box was built before this answer.
    if (m_profileModel)
        m_profileModel->refreshCardRoles();
    ZoGPuAcceleratorMgr *manager = ZoGPuAcceleratorMgr::instance();
    // The first run is known by the notice key never having been written; on that run, a detected
    // card is switched on without asking.
    const bool firstRun = !ZoPref::hasKey(kFirstNotice);
    bool use = ZoGPuAcceleratorMgr::useGpuAccelector();
    // Only err 0 with state 0 (CUDA button) or state 1 (ATI button) counts as a usable card; any
    // other answer turns acceleration off.
    if (err == 0 && (state == 0 || state == 1)) {
        if (firstRun) {
            manager->slotUseGpuAccelector(true);
            use = true;
        }
        connect(ZoPPTConveter::instance(), &ZoPPTConveter::sglVideoConvertState, this,
                &MainWindow::slotChangeGPUState, Qt::UniqueConnection);
        QToolButton *chosen = state == 0 ? m_btnCuda : state == 1 ? m_btnATI : nullptr;
        QToolButton *other = state == 0 ? m_btnATI : state == 1 ? m_btnCuda : nullptr;
        if (chosen) {
            // Signals are blocked so that setting the check does not emit toggled and call
            // slotUseGpuAccelector again; the earlier blocking state is restored afterwards.
            const bool blocked = chosen->blockSignals(true);
            chosen->setEnabled(true);
            chosen->setChecked(use);
            chosen->blockSignals(blocked);
        }
        // The button of the card that was not found is hidden.
        if (other)
            other->hide();
    } else {
        manager->slotUseGpuAccelector(false);
    }
    updateGpuToolTips();

    // Later runs stop here. The first run writes the key at once so the notice never repeats, and
    // it shows nothing when no card was detected.
    if (!firstRun)
        return;
    ZoPref::setValue(kFirstNotice, false);
    if (state != 0 && state != 1)
        return;
    const QString picture = ZoPref::skinDir() + QStringLiteral("/app_") + ZoPref::appCode()
        + (state == 0 ? QStringLiteral("/profile/cuba.png") : QStringLiteral("/profile/ati.png"));
    const QString image = QStringLiteral("<img src=\"%1\">").arg(picture);
    const QString br = QStringLiteral("<br>");
    QString text;
    // Four texts are possible: state picks CUDA or ATI, and err picks either the success text with
    // the logo image or the driver upgrade text.
    if (state == 0 && err == 0) {
        text = QStringLiteral("<div align=left>")
            + tr("Your computer supports CUDA, and we have automatically enabled GPU encoding acceleration for you.")
            + br + tr("You can modify this setting by \"Preferences > Convert\" option on main menu.") + br
            + tr("The conversion profiles with CUDA logos %1 can introduce GPU encoding with the encoding speed "
                 "accelerated greatly.")
                  .arg(image)
            + QStringLiteral("</div> ");
    } else if (state == 0) {
        text = tr("The driver of your graphics card needs to be upgraded to support CUDA accelerating technology");
    } else if (err == 0) {
        text = QStringLiteral("<div align=left>")
            + tr("Your computer supports ATI Stream and we have automatically enable GPU encoding acceleration "
                 "for you.")
            + br + tr("You can modify this setting by \"Preferences > Convert\" option on main menu.") + br
            + tr("The conversion profiles marked ATI logo %1 can adopt GPU encoding which can accelerate the "
                 "encoding processing speed greatly.")
                  .arg(image)
            + QStringLiteral("</div> ");
    } else {
        text = tr("You need to upgrade the driver of the graphics card and install the latest AMD Media Codec "
                  "Package.");
    }
    ZoMessageBox notice(1, text, QString(), QMessageBox::Ok, nullptr, QMessageBox::NoButton, true);
    // The success texts carry an image, so the box is widened by 80 pixels and made 10 pixels
    // taller.
    if (err == 0)
        notice.setFixedSize(notice.size() + QSize(80, 10));
    notice.exec();
    // After the notice closes, the GPU info page is opened from its local file.
    ZoOpen::openOrTell(QUrl(gpuInfoUrl()).toLocalFile(), this);
}

void MainWindow::slotUseGPUAccelerationChanged(bool bUse)
{
    // CUDA wins when both buttons are visible; isVisibleTo checks visibility relative to the
    // window, so the test holds even while the window is hidden.
    if (m_btnCuda && m_btnCuda->isVisibleTo(this))
        m_btnCuda->setChecked(bUse);
    else if (m_btnATI && m_btnATI->isVisibleTo(this))
        m_btnATI->setChecked(bUse);
}

void MainWindow::slotChangeGPUState()
{
    if (!gpuSupportOffered())
        return;
    // While the card encodes and acceleration is on, the animation replaces the visible card
    // button. Otherwise the labels hide and each button shows again only if it is enabled, so an
    // undetected card stays hidden.
    if (ZoPPTConveter::isGpuEncoding()) {
        if (!ZoGPuAcceleratorMgr::useGpuAccelector())
            return;
        ZoSkin *skin = ZoSkinItemModel::instance()->currentSkin();
        if (!skin)
            return;
        // The skin URL points at the skin folder only while the animation files are looked up, and
        // is then restored.
        const QString url = skin->url();
        skin->setUrl(ZoPref::skinDir());
        // CUDA is tried first; ATI is tried only when the CUDA button is hidden or its animation
        // cannot be shown.
        if (!showAnimation(skin, m_btnCuda, m_cudaGifLabel, m_cudaMovie, QStringLiteral("cuda_open_cpu.gif")))
            showAnimation(skin, m_btnATI, m_atiGifLabel, m_atiMovie, QStringLiteral("ati_open_cpu.gif"));
        skin->setUrl(url);
    } else {
        for (QLabel *label : {m_cudaGifLabel, m_atiGifLabel}) {
            if (label)
                label->hide();
        }
        for (QToolButton *button : {m_btnCuda, m_btnATI}) {
            if (button)
                button->setVisible(button->isEnabled());
        }
    }
}

void MainWindow::updateGpuToolTips()
{
    if (!gpuSupportOffered())
        return;
    const struct
    {
        QToolButton *button;
        QLabel *label;
        QString unsupported, disable, enable;
    } kinds[] = {{m_btnCuda, m_cudaGifLabel, tr("NVIDIA GPU Acceleration Unsupported"),
                  tr("Disable NVIDIA GPU Acceleration"), tr("Enable NVIDIA GPU Acceleration")},
                 {m_btnATI, m_atiGifLabel, tr("ATI GPU Acceleration Unsupported"), tr("Disable ATI GPU Acceleration"),
                  tr("Enable ATI GPU Acceleration")}};
    for (const auto &k : kinds) {
        if (!k.button)
            continue;
        // A disabled button means no card was detected. An enabled button's tip names the action a
        // click would take, so a checked button offers to disable.
        if (!k.button->isEnabled()) {
            k.button->setToolTip(k.unsupported);
        } else {
            const QString tip = k.button->isChecked() ? k.disable : k.enable;
            k.button->setToolTip(tip);
            if (k.label) {
                k.label->setToolTip(tip);
                k.label->setAccessibleName(tip);
            }
        }
        // The accessible name always follows whichever tip the button ends up with.
        k.button->setAccessibleName(k.button->toolTip());
    }
}
