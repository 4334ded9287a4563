#pragma once
// Text files of the sheet: 8-bit Windows-1252, every line ending in CR LF.
//
// TTextWriter converts each UTF-8 line to Windows-1252 (a character outside the code
// page becomes "?", a control character a blank) and hands the bytes to its sink, in
// production the file sink of runtime/SumideroArchivo.h (64 KiB buffered, every call
// checked; nothing is kept that was not closed).

#include <memory>
#include <string>
#include <string_view>

#include "runtime/SumideroArchivo.h"

namespace znm {

class TTextWriter {
 public:
  explicit TTextWriter(std::unique_ptr<TSumideroBytes> pSink);
  ~TTextWriter();  // without Close(), drops the sink: nothing written is kept
  TTextWriter(const TTextWriter&) = delete;
  TTextWriter& operator=(const TTextWriter&) = delete;

  void WriteLine(std::string_view pUtf8Line);
  void Close();
  bool IsOpen() const { return FSink != nullptr; }

 private:
  std::unique_ptr<TSumideroBytes> FSink;
};

// Reads a sheet file back line by line, as UTF-8 without the line end. Only a regular
// file is opened, checked before it is, so that a FIFO or a device at the name never
// blocks the reader; and only a sheet is read: printable Windows-1252 text in lines of
// at most KLargoMaximoLinea characters, each ending in CR LF (an empty file is an
// empty sheet). Anything else raises EFormatoHoja at the first line that shows it,
// saying what the file is or what that line holds, so the memory never holds more
// than a line of it.
inline constexpr size_t KLargoMaximoLinea = 4096;

class TTextReader {
 public:
  explicit TTextReader(const std::string& pPath);  // EInOutError when it cannot open
  ~TTextReader();
  TTextReader(const TTextReader&) = delete;
  TTextReader& operator=(const TTextReader&) = delete;

  bool ReadLine(std::string& pUtf8Line);  // false at the end of the file; EInOutError, EFormatoHoja
  void Close();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace znm
