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

// Reads such a file back line by line, as UTF-8 without the line end.
class TTextReader {
 public:
  explicit TTextReader(const std::string& pPath);  // EInOutError when it cannot open
  ~TTextReader();
  TTextReader(const TTextReader&) = delete;
  TTextReader& operator=(const TTextReader&) = delete;

  bool ReadLine(std::string& pUtf8Line);  // false at the end of the file
  void Close();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

std::string Utf8ToCp1252(std::string_view pUtf8);
// The same appended to pOut, which grows by at most pUtf8's size.
void AppendCp1252(std::string& pOut, std::string_view pUtf8);
std::string Cp1252ToUtf8(std::string_view pBytes);

}  // namespace znm
