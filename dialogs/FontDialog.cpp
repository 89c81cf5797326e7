#include "dialogs/FontDialog.h"

#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "editors/DialogControls.h"
#include "platform/DialogWidgets.h"
#include "platform/EnumBits.h"
#include "platform/QtStrings.h"

TdxPSFontDialog::TdxPSFontDialog(const TFont& font, QWidget* parent) : QDialog(parent), font_(font) {
  setWindowTitle(QStringLiteral("Font"));
  initial_ = QFont(SubstituteFontName(font.Name));
  initial_.setPointSize(std::max(1, font.Size()));
  initial_.setBold(font.Style & fsBold);
  initial_.setItalic(font.Style & fsItalic);
  initial_.setUnderline(font.Style & fsUnderline);
  initial_.setStrikeOut(font.Style & fsStrikeOut);

  // The toolkit's font chooser, taken in as a part of this window; it brings
  // the underline and strike-out boxes.
  ui_.chooser = new QFontDialog(initial_, this);
  ui_.chooser->setWindowFlags(Qt::Widget);
  ui_.chooser->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog | QFontDialog::ScalableFonts);
  ui_.chooser->setObjectName(QStringLiteral("FontChooser"));

  auto* colorLabel = DialogWidgets::MakeLabel("&Color:", this);
  ui_.colorBox = new TdxPSColorCombo(this);
  ui_.colorBox->setObjectName(QStringLiteral("ColorBox"));
  ui_.colorBox->SetColorTypes(dxBit(ctPure));
  ui_.colorBox->SetShowAutoColor(true);
  ui_.colorBox->SetAutoColor(clWindowText);
  ui_.colorBox->SetColorValue(font.Color);
  ui_.colorBox->setMinimumWidth(160);
  colorLabel->setBuddy(ui_.colorBox);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* colorRow = new QHBoxLayout;
  colorRow->addWidget(colorLabel);
  colorRow->addWidget(ui_.colorBox);
  colorRow->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ui_.chooser, 1);
  layout->addLayout(colorRow);
  layout->addWidget(buttons);
  ui_.chooser->show();
  // Escape in the chooser's boxes closes this window, not the chooser inside it.
  connect(ui_.chooser, &QDialog::finished, this, [this](int result) {
    ui_.chooser->show();
    done(result);
  });
}

void TdxPSFontDialog::Choose(const TFont& font) {
  chosen_ = font;
  accept();
}

TFont TdxPSFontDialog::SelectedFont() const {
  if (chosen_) return *chosen_;
  const QFont chosen = ui_.chooser->currentFont();
  TFont result = font_;
  if (chosen.family() != initial_.family()) result.Name = FromQ(chosen.family());
  if (chosen.pointSize() > 0) result.SetSize(chosen.pointSize());
  TFontStyles style = 0;
  if (chosen.bold()) style |= fsBold;
  if (chosen.italic()) style |= fsItalic;
  if (chosen.underline()) style |= fsUnderline;
  if (chosen.strikeOut()) style |= fsStrikeOut;
  result.Style = style;
  result.Color = ui_.colorBox->ColorValue();
  return result;
}
