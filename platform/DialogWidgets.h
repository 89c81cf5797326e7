// The labels, push buttons and group boxes every dialog and window of the
// program is built from, made one way.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "platform/QtStrings.h"

namespace DialogWidgets {

// A label with the caption (its & marks the mnemonic of the label's buddy).
inline QLabel* MakeLabel(const char* caption, QWidget* parent, const char* name = nullptr) {
  auto* label = new QLabel(ToQ(caption), parent);
  if (name) label->setObjectName(name);
  return label;
}

// A push button that Enter does not click unless it is the default button.
inline QPushButton* MakeButton(const char* caption, QWidget* parent, const char* name = nullptr) {
  auto* button = new QPushButton(ToQ(caption), parent);
  if (name) button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

// A group box with the caption.
inline QGroupBox* MakeGroup(const char* caption, QWidget* parent, const char* name = nullptr) {
  auto* group = new QGroupBox(ToQ(caption), parent);
  if (name) group->setObjectName(name);
  return group;
}

}  // namespace DialogWidgets
