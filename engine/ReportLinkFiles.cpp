// The report link's report files: the default name, loading a file or a
// stream in place of the built report, and saving.
#include <exception>

#include "engine/ComponentPrinter.h"
#include "engine/ReportLink.h"
#include "platform/Exceptions.h"
#include "platform/Graphics.h"
#include "platform/MessageDialogs.h"
#include "platform/ReadableFile.h"
#include "report/ReportStreams.h"

std::string TBasedxReportLink::DefaultReportFileName() const {
  std::string name = reportTitle_->Text();
  if (name.empty()) name = Caption();
  if (name.empty()) name = "NewReport";
  for (char& c : name)
    if (c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '/' || c == '\\') c = '_';
  return name;
}

void TBasedxReportLink::LoadFromFile(const std::string& fileName) {
  const auto& storage = dxPSReportLinkStorage();
  auto notAReport = [&] {
    MessageError(Format("Cannot load Report File \"%s\".", fileName.c_str()) +
                 "\nThe file is not a report file or was written by another version.");
  };
  TBytes bytes;
  {
    // The file is looked at in place first: its header, then the sections
    // the header points to. A file that is no report, or a report with
    // other data after it, is refused without being read whole.
    TdxFileStream stream(fileName, TdxFileStreamMode::Read);
    if (storage.IsReportInStream && !storage.IsReportInStream(stream)) return notAReport();
    // The report is held in memory once loaded: a file larger than the
    // program reads whole is refused before its sections are read.
    if (stream.Size() > MaxReadFileSize)
      throw EFOpenError(TReadableFile::OpenError(
          fileName, Format(ReadableFileMessages::TooLarge, static_cast<long long>(stream.Size()),
                           static_cast<long long>(MaxReadFileSize))));
    if (storage.CheckReportInStream) {
      try {
        storage.CheckReportInStream(stream);
      } catch (const std::exception& e) {
        ShowCorruptReport(fileName, e.what());
        return;
      }
    }
    bytes.resize(std::size_t(stream.Size()));
    stream.SetPosition(0);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const std::size_t n = stream.Read(bytes.data() + done, bytes.size() - done);
      if (n == 0) break;
      done += n;
    }
    bytes.resize(done);
  }
  // A file that is no report leaves the link as it was, StorageName included.
  if (bytes.empty() || !storage.IsReportStream || !storage.IsReportStream(bytes)) {
    if (storage.IsReportStream) notAReport();
    return;
  }
  const std::string previousName = storageName_;
  storageName_ = fileName;
  streamRefused_ = false;
  LoadFromStream(bytes);
  if (streamRefused_) storageName_ = previousName;
}

void TBasedxReportLink::ShowCorruptReport(const std::string& fileName, const std::string& reason) {
  std::string text = Format("Cannot load Report File \"%s\".", fileName.c_str()) +
                     "\nFile is corruted or is locked by another User or Application.\n\n"
                     "Original Report will be restored.";
  if (!reason.empty()) text += "\n\n" + reason;
  MessageError(text);
}

void TBasedxReportLink::LoadFromStream(TByteView data) {
  const auto& storage = dxPSReportLinkStorage();
  if (data.empty() || !storage.IsReportStream || !storage.IsReportStream(data)) return;
  // The stream must read completely before it replaces anything.
  if (storage.CheckReport) {
    try {
      storage.CheckReport(data);
    } catch (const std::exception& e) {
      streamRefused_ = true;
      ShowCorruptReport(storageName_, e.what());
      return;
    }
  }
  // A new buffer of the report's own size: the previous report's memory goes.
  storedReport_ = TBytes(data.begin(), data.end());
  if (dataSource_ == dsExternalStorage) {
    if (IsCurrentLink() && printer_->Previewing()) Rebuild();
  } else {
    SetDataSource(dsExternalStorage);
  }
}

bool TBasedxReportLink::SaveToFile(const std::string& fileName) {
  std::string reason;
  try {
    TBytes data;
    if (!SaveToStream(data))
      reason = "There is no report to save.";
    else
      // Written beside the target, synced and renamed over it only when all
      // of it is on disk; any failure leaves the old file untouched and says
      // what the system said.
      WriteFileBytes(fileName, data);
  } catch (const std::exception& e) {
    reason = e.what();
  }
  if (reason.empty()) return true;
  MessageError(Format("Cannot save the report file \"%s\".", fileName.c_str()) + "\n" + reason);
  return false;
}
