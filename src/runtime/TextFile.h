#pragma once
// Text files of the sheet: 8-bit Windows-1252, every line ending in CR LF.
//
// TTextWriter converts each UTF-8 line to Windows-1252 (a character outside the code
// page becomes "?", a control character a blank) and hands the bytes to its sink. The file sink buffers up to
// 64 KiB and checks every write(2) and the close; any failure raises EInOutError
// at the call that hit it. Nothing is kept that was not closed: a sink dropped
// without Close() leaves what was there before.

#include <memory>
#include <string>
#include <string_view>

namespace znm {

class TSumideroBytes {
 public:
  virtual ~TSumideroBytes() = default;
  virtual void Write(std::string_view pBytes) = 0;
  // One UTF-8 line in the code page, with its CR LF; a sink with a buffer of its own
  // converts straight into it.
  virtual void WriteLine(std::string_view pUtf8Line);
  virtual void Close() = 0;
};

// Writes a new file beside pPath and puts it in pPath's place at Close(), so the
// earlier file stays whole until the new one is: the new file is created exclusively
// (never through a link) with the mode a plain create gives under the umask, and
// flushed and closed, each checked, before the rename. After any failure,
// or dropped without Close(), the new file is removed and pPath left as it was.
// EInOutError at once when the folder takes no new file or pPath is a folder.
std::unique_ptr<TSumideroBytes> CreateFileSink(const std::string& pPath);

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
std::string Cp1252ToUtf8(std::string_view pBytes);

}  // namespace znm
