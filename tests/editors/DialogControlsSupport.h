// Helpers of the dialog-control tests: the input QTest does not make (keys
// that answer whether they were taken, moves with a button held, the wheel),
// a counter of the controls' warning sounds, and rendering.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include "editors/DialogControls.h"

// Counts dxPSBeep calls while it lives.
struct BeepCounter {
  int count = 0;
  BeepCounter() {
    dxPSSetBeepHook([this] { ++count; });
  }
  ~BeepCounter() { dxPSSetBeepHook(nullptr); }
};

// Sets the default locale for one test.
struct LocaleScope {
  QLocale saved;
  explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
  ~LocaleScope() { QLocale::setDefault(saved); }
};

// Sends a key press; answers whether the control accepted it (QTest does not
// tell), for the tests of which keys a control keeps and which it leaves to
// the form.
inline bool SendKey(QWidget& w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent e(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(&w, &e);
  return e.isAccepted();
}

// Types one character as the keyboard would; answers whether the control
// accepted it.
inline bool TypeChar(QWidget& w, QChar c) {
  int key = c.isLetterOrNumber() ? int(c.toUpper().unicode()) : int(c.unicode());
  return SendKey(w, key, Qt::NoModifier, QString(c));
}

// A move with the left button held: QTest's move takes the held buttons from
// its own press record, which a drag begun in code does not have.
inline void DragTo(QWidget& w, QPoint pos) {
  QMouseEvent e(QEvent::MouseMove, QPointF(pos), QPointF(w.mapToGlobal(pos)), Qt::NoButton, Qt::LeftButton,
                Qt::NoModifier);
  QApplication::sendEvent(&w, &e);
}

// A double click as the mouse makes it (QTest's double click alone is only
// its second press).
inline void DoubleClick(QWidget& w, QPoint at) {
  QTest::mouseClick(&w, Qt::LeftButton, {}, at);
  QTest::mouseDClick(&w, Qt::LeftButton, {}, at);
  QTest::mouseRelease(&w, Qt::LeftButton, {}, at);
}

// One wheel notch: away from the user (up) with notches > 0.
inline void SendWheel(QWidget& w, int notches, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QPointF pos(w.width() / 2.0, w.height() / 2.0);
  QWheelEvent e(pos, w.mapToGlobal(pos), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, mods, Qt::NoScrollPhase,
                false);
  QApplication::sendEvent(&w, &e);
}

inline QImage Grab(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

constexpr unsigned kBtnFace = 0xC0C0C0;
constexpr unsigned kBtnShadow = 0x808080;
constexpr unsigned kBtnHighlight = 0xFFFFFF;
constexpr unsigned kInfoBk = 0xFFFFE1;
