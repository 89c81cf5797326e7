// The print dialog: the printer with its state, its properties and network
// printers, print to file, which pages (all, the current page, a selection or
// page ranges such as 1,3,5-12, all or only even or odd ones), copies and
// collation, print styles with their page setup, and the way to the preview.
//
// The component printer reaches the dialog through dxPSShowPrintDialog; the
// dialog is installed there by dxPSRegisterPrintDialog(). The dialog works on
// a copy of the caller's TdxPrintDialogData and writes it back only when the
// user confirms.
//
// The printer data come from the print device: the printer list with default
// and network marks, and the state the spooler reports (status, waiting jobs,
// make and model, device address, description and location).
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/EngineWindow.h"
#include "engine/PrintDialogData.h"
#include "platform/Canvas.h"
#include "report/EventSubscribers.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class TBasedxPrintStyle;
class TdxPSSpinEdit;
class TdxPSWarningPane;
class TdxStyleListChangedSubscriber;

namespace dxPSPrintDialogMessages {
inline constexpr const char* PrinterGroup = " Printer ";
inline constexpr const char* Name = "&Name:";
inline constexpr const char* Properties = "P&roperties...";
inline constexpr const char* Network = "Net&work...";
inline constexpr const char* Status = "Status:";
inline constexpr const char* Type = "Type:";
inline constexpr const char* Where = "Where:";
inline constexpr const char* Comment = "Comment:";
inline constexpr const char* PrintToFile = "Print to &File";
inline constexpr const char* Browse = "&Browse...";
inline constexpr const char* PageRangeGroup = " Page range ";
inline constexpr const char* AllPages = "&All";
inline constexpr const char* CurrentPage = "Curr&ent Page";
inline constexpr const char* Selection = "&Selection";
inline constexpr const char* Pages = "&Pages:";
inline constexpr const char* Description =
    "Enter page number and/or page ranges\n\rseparated by commas. For example: 1,3,5-12.";
inline constexpr const char* CopiesGroup = " Copies ";
inline constexpr const char* NumberOfPages = "N&umber of Pages:";
inline constexpr const char* PageFilterAll = "All";
inline constexpr const char* PageFilterEven = "Even";
inline constexpr const char* PageFilterOdd = "Odd";
inline constexpr const char* NumberOfCopies = "Number of &Copies:";
inline constexpr const char* CollateCopies = "Colla&te Copies";
inline constexpr const char* PrintStylesGroup = " Print St&yles ";
inline constexpr const char* PageSetup = "Pa&ge Setup...";
inline constexpr const char* DefineStyles = "&Define Styles...";
inline constexpr const char* StyleOptions = "Style Options...";
inline constexpr const char* PrintStyles = "Print Styles";
inline constexpr const char* Preview = "Pre&view...";
inline constexpr const char* Print = "Print...";
inline constexpr const char* Cancel = "Cancel";
inline constexpr const char* Close = "Close";
inline constexpr const char* Help = "&Help";

inline constexpr const char* PrintingJobs = "Printing: %d document(s) waiting";
inline constexpr const char* PrinterIsPrinting = "Printer is currently printing.\n\rPlease wait.";
inline constexpr const char* NoPrinters =
    "No printers are installed. To install a printer, point to Settings on the Windows Start menu, click "
    "Printers, and then double-click Add Printer. Follow the instructions in the wizard.";

inline constexpr const char* ChooseFileName = "Choose File Name";
inline constexpr const char* FileFilter = "%s (*.*)|*.*|%s (*.prn)|*.PRN";
inline constexpr const char* AllFiles = "All Files";
inline constexpr const char* PrinterFiles = "Printer Files";
inline constexpr const char* EnterFileName = "Enter file name.";
inline constexpr const char* InvalidFileName = "Invalid File Name \"%s\"";
inline constexpr const char* FileExists = "File \"%s\" already exists. Overwrite ?";
inline constexpr const char* EnterPageNumbers = "Enter page numbers";
inline constexpr const char* InvalidPageRanges = "Invalid page ranges";
inline constexpr const char* PageNumbersOutOfRange = "Page numbers out of range (%d - %d)";
}  // namespace dxPSPrintDialogMessages

// The status text of a printer status value (the platform's printer status
// bits): "Ready" for 0, one text per single bit, nothing for anything else
// (combinations included).
std::string dxPSPrinterStatusText(std::uint32_t status);

// Completes a print-to-file name as typed: a name in quotes (more than the two
// quotes) is taken as it is without them, any other name without an extension
// gets ".prn"; blanks around it are removed. False (with the name to show in
// the message) when the name is empty after that, holds one of < > " [ ] |,
// names a folder, or lies in a folder that does not exist.
bool dxPSCompletePrintFileName(const std::string& typed, std::string& completed, std::string& shown);

// The collation picture into box: small numbered pages, two stacks of pages
// 1, 2, 3 when collated, else three stacks of two pages each.
void dxPSDrawCollatePicture(TCanvas& canvas, const TRect& box, bool collate);

class TdxfmPrintDialog : public TCustomdxPSForm {
 public:
  explicit TdxfmPrintDialog(QWidget* parent = nullptr);
  ~TdxfmPrintDialog() override;

  std::string FormClassName() const override { return "TdxfmPrintDialog"; }
  bool Sizeable() const override { return false; }

  // Takes the caption, buttons, options, handlers and a copy of the dialog
  // data, reads the printer's state and lays the window out.
  void Initialize(TdxPrintDlgData& data);
  // Shows the window modally (the show handler after it is shown, the hide
  // handler before it hides); true when confirmed.
  bool Execute();

  // The dialog's copy of the data (written back by the caller on OK).
  const TdxPrintDialogData& DialogData() const { return data_; }
  bool Requested() const { return requested_; }
  TModalResult ModalResult() const { return modalResult_; }
  // Any result other than mrNone closes the window.
  void SetModalResult(TModalResult value);
  int HelpContext() const { return helpContext_; }
  void SetHelpContext(int value);

  // Reads the current printer's state again (status, type, where, comment).
  void ReadPrinterState();
  // The enabling rules.
  void UpdateControlsState();
  // Whether the print styles panel is shown.
  bool PrintStylesShown() const { return stylesShown_; }

  // ---- Controls ----
  // The controls, as CreateControls builds them.
  struct Controls {
    QGroupBox* gbxPrinter = nullptr;
    QLabel* lblName = nullptr;
    QComboBox* cbxPrinters = nullptr;
    QPushButton* btnPrinterProperties = nullptr;
    QPushButton* btnNetwork = nullptr;
    QLabel* lblStatus = nullptr;
    QLabel* lblType = nullptr;
    QLabel* lblWhere = nullptr;
    QLabel* lblComment = nullptr;
    QLabel* lblStatusValue = nullptr;
    QLabel* lblTypeValue = nullptr;
    QLabel* lblWhereValue = nullptr;
    QLabel* lblCommentValue = nullptr;
    QWidget* pnlPrintToFile = nullptr;
    QCheckBox* chbxPrintToFile = nullptr;
    QComboBox* cbxFileName = nullptr;
    QPushButton* btnBrowse = nullptr;
    QGroupBox* gbxPageRange = nullptr;
    QRadioButton* rbtnAllPages = nullptr;
    QRadioButton* rbtnCurrentPage = nullptr;
    QRadioButton* rbtnSelection = nullptr;
    QRadioButton* rbtnPageRanges = nullptr;
    QLineEdit* edPageRanges = nullptr;
    QLabel* lblDescription = nullptr;
    TdxPSWarningPane* wpPageRanges = nullptr;
    QGroupBox* gbxCopies = nullptr;
    QLabel* lblNumberOfPages = nullptr;
    QComboBox* cbxNumberOfPages = nullptr;
    QLabel* lblCopies = nullptr;
    TdxPSSpinEdit* sePageCopies = nullptr;
    QCheckBox* chbxCollate = nullptr;
    QWidget* pbxCollate = nullptr;
    QGroupBox* pnlPrintStyles = nullptr;
    QListWidget* lbxPrintStyles = nullptr;
    QPushButton* btnPageSetup = nullptr;
    QPushButton* btnDefineStyles = nullptr;
    QPushButton* btnStyleOptions = nullptr;
    QMenu* pmPrintStyles = nullptr;
    QPushButton* btnPageSetup2 = nullptr;
    QPushButton* btnPreview = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;
  };
  const Controls& Ui() const { return ui_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class TPageRangesEdit;
  class TCollatePaintBox;
  friend class TPageRangesEdit;

  void CreateControls();
  void LayOut();
  void FillPrinters();
  void FillFileNames();
  void FillStyles();
  void SyncPrinterSelection();
  void UpdateCopiesRange();
  void ChangedThroughPrinter();
  TBasedxPrintStyle* SelectedStyle() const;
  bool StylesAvailable() const;
  void SetStylesShown(bool value);
  void ReadStylesShown();
  void WriteStylesShown();

  // Handlers.
  void PrinterChosen(int index);
  void PropertiesClick();
  void NetworkClick();
  void PrintToFileClick();
  void BrowseClick();
  void RangeKindClick(TdxPageRangeKind kind);
  void PageRangesEdited();
  void PageRangesExit(QWidget* newFocus, bool check);
  void CollateClick();
  void CollatePictureDblClick();
  void StyleClicked(int row);
  void StylePageSetupClick();
  void DefineStylesClick();
  void StyleOptionsClick();
  void ShowStylesMenu(const QPoint& pos);
  void PageSetupClick();
  void PreviewClick();
  void OKClick();
  void CancelClick();
  bool CheckInput();
  void CloseConfirmed();
  void ApplyConfirmed();

  TdxPrintDialogData data_;
  TdxPrintDlgEvents* events_ = nullptr;
  std::uint8_t buttonsEnabled_ = pdbAll;
  std::uint8_t buttonsVisible_ = pdbAll;
  std::uint8_t optionsEnabled_ = pdoAll;
  std::uint8_t optionsVisible_ = pdoAll;
  bool validate_ = true;
  bool requested_ = false;
  TModalResult modalResult_ = mrNone;
  int helpContext_ = 0;
  bool stylesShown_ = true;
  bool filling_ = false;
  std::unique_ptr<TdxStyleListChangedSubscriber> styleListSubscriber_;

  Controls ui_;
};

// The entry the component printer calls: false without DialogData, or when
// there are no printers (after the message); otherwise the dialog runs and
// the answer is whether the user confirmed. Requested is set from the dialog.
bool dxShowPrintDialog(TdxPrintDlgData& data);

// Installs the dialog as the component printer's print dialog.
void dxPSRegisterPrintDialog();
