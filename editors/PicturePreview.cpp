#include "editors/PicturePreview.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include "editors/DialogControls.h"
#include "platform/DialogWidgets.h"
#include "platform/QtStrings.h"
#include "platform/ModalRun.h"

namespace {
QRect WorkArea() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1 << 15, 1 << 15);
}
}  // namespace

TdxfmPicturePreview::TdxfmPicturePreview(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Picture Preview"));
  setMinimumSize(200, 200);
  setWindowIcon(QIcon(QPixmap::fromImage(dxPSImageBoxGlyph(0))));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ui_.imageBox = new TdxPSImageScrollBox(this);
  ui_.imageBox->SetMenuItems(dxAllImageScrollBoxMenuItems & ~(1u << ibmiPreview));
  ui_.statusBar = new QStatusBar(this);
  panels_[0] = DialogWidgets::MakeLabel("", ui_.statusBar);
  panels_[0]->setFixedWidth(250);
  panels_[1] = DialogWidgets::MakeLabel("", ui_.statusBar);
  ui_.statusBar->addWidget(panels_[0]);
  ui_.statusBar->addWidget(panels_[1], 1);
  layout->addWidget(ui_.imageBox, 1);
  layout->addWidget(ui_.statusBar);
  resize(400, 400);
}

std::string TdxfmPicturePreview::PanelText(int index) const {
  if (index < 0 || index > 1) return std::string();
  return FromQ(panels_[index]->text());
}

void TdxfmPicturePreview::ShowGraphic(const TGraphic* graphic) {
  ui_.imageBox->SetGraphic(graphic);
  resize(400, 400);
  if (ui_.imageBox->HasPicture()) {
    const int pw = ui_.imageBox->Picture().Width(), ph = ui_.imageBox->Picture().Height();
    const QRect work = WorkArea();
    resize(std::min(pw + 10, work.width()), std::min(ph + ui_.statusBar->sizeHint().height() + 10, work.height()));
    panels_[0]->setText(ToQ(Format("%s: %d   %s: %d", "Width", pw, "Height", ph)));
  } else {
    ui_.imageBox->SetHintText("(None)");
  }
}

void dxShowPicturePreview(const TGraphic* graphic, QWidget* parent) {
  TdxfmPicturePreview window(parent);
  window.ShowGraphic(graphic);
  RunModal(window);
}
