// DOS files in text and untranslated modes over stdio streams.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dir_listing.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/dos_name.h"

namespace dos {

namespace {

// What one fgets takes of a longer line.
constexpr size_t kLinePart = 256;

}  // namespace

// The stream is closed in the body because buffer_ is freed only after it, and fclose may still
// flush from that memory.
File::~File() {
    if (f_) std::fclose(f_);
}

// In text mode CR LF comes back as one LF and a lone CR stays: the bytes CR CR LF give CR, then
// LF. One byte of look-ahead is enough, and it is pushed back when it is not LF.
int File::getc() {
    int c = getc_unlocked(f_);
    if (!text_ || c != '\r') return c;
    int next = getc_unlocked(f_);
    if (next == '\n') return '\n';
    if (next != EOF) {
        ungetc(next, f_);
    } else if (!std::ferror(f_)) {
        // The look-ahead must not report the end before the CR itself was taken.
        std::clearerr(f_);
    }
    return c;
}

char* File::gets(char* buf, int size) {
    if (!text_) return std::fgets(buf, size, f_);
    if (size <= 0) return nullptr;
    int n = 0;
    while (n < size - 1) {
        int c = getc();
        if (c == EOF) break;
        buf[n++] = char(c);
        if (c == '\n') break;
    }
    buf[n] = 0;
    // With size 1 nothing is read and the result is an empty string, not the end of the file.
    if (n == 0 && size > 1) return nullptr;
    return buf;
}

size_t File::read_line(char* buf, size_t size) {
    if (size == 0) return 0;
    if (text_) {
        size_t n = 0;
        while (n < size) {
            int c = getc();
            if (c == EOF) break;
            buf[n++] = char(c);
            if (c == '\n') break;
        }
        return n;
    }
    // fgets says nothing of how much it read, and a zero byte may be part
    // of the line: the end is the last zero in a buffer filled with others.
    char line[kLinePart + 1];
    size_t n = 0;
    while (n < size) {
        // At least 1 here, and fgets gets one more for its terminator.
        size_t want = std::min(size - n, kLinePart);
        // Filling with ones leaves fgets's terminator as the last zero. For the bytes a, 0, b, LF
        // it stands at index 4, so got is 4 although the line holds a zero itself.
        std::memset(line, 1, want + 1);
        if (!std::fgets(line, int(want + 1), f_)) break;
        size_t got = size_t(static_cast<const char*>(memrchr(line, 0, want + 1)) - line);
        std::memcpy(buf + n, line, got);
        n += got;
        // A short part means the line or the file has ended. Testing it first also keeps line[got
        // - 1] from being reached with got 0.
        if (got < want || line[got - 1] == '\n') break;
    }
    return n;
}

size_t File::read(void* buf, size_t n) {
    if (!text_) return std::fread(buf, 1, n, f_);
    unsigned char* out = static_cast<unsigned char*>(buf);
    size_t got = 0;
    while (got < n) {
        int c = getc();
        if (c == EOF) break;
        out[got++] = static_cast<unsigned char>(c);
    }
    return got;
}

size_t File::read_at(void* buf, size_t n, int64_t offset) {
    for (;;) {
        // pread goes past the stream's buffer: the bytes come as they are on disk, and writes not
        // yet flushed are not seen.
        ssize_t got = ::pread(fileno(f_), buf, n, off_t(offset));
        if (got >= 0) return size_t(got);
        if (errno != EINTR) return 0;
    }
}

bool File::putc(int ch) {
    if (text_ && ch == '\n' && putc_unlocked('\r', f_) == EOF) return false;
    // The mask lets a negative char value count as the PC byte it stands for.
    if (utf8_ && (ch & 0xFF) >= 0x80) return std::fputs(cp437::utf8_of(uint8_t(ch)).c_str(), f_) != EOF;
    return putc_unlocked(ch, f_) != EOF;
}

size_t File::write(const void* buf, size_t n) {
    // putc does both the UTF-8 and the line end translation. The result counts bytes taken from
    // buf, not bytes put out.
    if (utf8_) {
        const unsigned char* p = static_cast<const unsigned char*>(buf);
        for (size_t i = 0; i < n; ++i)
            if (!putc(p[i])) return i;
        return n;
    }
    if (!text_) return std::fwrite(buf, 1, n, f_);
    const char* p = static_cast<const char*>(buf);
    size_t done = 0;
    while (done < n) {
        const void* lf = std::memchr(p + done, '\n', n - done);
        // Stretches between line ends go out whole. For "ab\ncd" the run is 2, CR LF follows and
        // done becomes 3; the last run of 2 brings it to 5, the count of the caller's bytes
        // without the added CR.
        size_t run = lf ? size_t(static_cast<const char*>(lf) - (p + done)) : n - done;
        if (std::fwrite(p + done, 1, run, f_) != run) return done;
        done += run;
        if (!lf) break;
        if (std::fwrite("\r\n", 1, 2, f_) != 2) return done;
        ++done;
    }
    return done;
}

bool File::puts(const char* text) {
    size_t n = std::strlen(text);
    return write(text, n) == n;
}

int File::printf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = vprintf(fmt, ap);
    va_end(ap);
    return n;
}

int File::vprintf(const char* fmt, va_list ap) {
    if (!text_) return std::vfprintf(f_, fmt, ap);
    char small[512];
    va_list again;
    // The first vsnprintf uses up ap, so a second pass needs its own copy.
    va_copy(again, ap);
    int n = std::vsnprintf(small, sizeof small, fmt, ap);
    if (n < 0) {
        va_end(again);
        return -1;
    }
    std::string big;
    const char* text = small;
    // n leaves out the terminator: 511 characters still fit in small, 512 need the larger buffer
    // of 513.
    if (size_t(n) >= sizeof small) {
        big.resize(size_t(n) + 1);
        std::vsnprintf(big.data(), big.size(), fmt, again);
        text = big.data();
    }
    va_end(again);
    // The text goes through write() to get its CR LF, yet the result is the formatted length
    // without the added bytes.
    return write(text, size_t(n)) == size_t(n) ? n : -1;
}

bool File::seek(int64_t offset, int whence) { return fseeko(f_, off_t(offset), whence) == 0; }

int64_t File::tell() { return int64_t(ftello(f_)); }

// Asks the system, so bytes still waiting in the stream's buffer are not counted until a flush.
int64_t File::size() {
    struct stat st;
    if (fstat(fileno(f_), &st) != 0) return -1;
    return int64_t(st.st_size);
}

bool File::eof() { return std::feof(f_) != 0; }

bool File::error() { return std::ferror(f_) != 0; }

bool File::flush() { return std::fflush(f_) == 0; }

bool File::close() {
    if (!f_) return false;
    // ferror also brings up a write that failed earlier, even when this last flush succeeds.
    bool ok = std::fflush(f_) == 0 && !std::ferror(f_);
    // fclose stands first so that it runs even after a failed flush; the stream is gone either
    // way.
    ok = std::fclose(f_) == 0 && ok;
    // Keeps the destructor from closing the stream a second time.
    f_ = nullptr;
    return ok;
}

// fsync sees only what the kernel has, so the stream's buffer must be handed over first.
bool File::sync() { return flush() && fsync(fileno(f_)) == 0; }

FilePtr open_file(const std::string& dos_path, const char* mode) {
    if (!mode || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) return nullptr;
    bool text = true;
    // stdio needs no 't' or 'b' here; 'e' keeps the file from external programs.
    std::string posix_mode(1, mode[0]);
    for (const char* m = mode + 1; *m; ++m) {
        switch (*m) {
        case 't': text = true; break;
        case 'b': text = false; break;
        // Only a plus is ever added before the final 'e', so "r+b" and "rb+" both become "r+e" and
        // the test of posix_mode[1] below finds it.
        case '+': posix_mode += '+'; break;
        default: return nullptr;
        }
    }
    posix_mode += 'e';

    std::string path;
    if (!usable_name(dos_path, path)) return nullptr;
    std::FILE* f = std::fopen(path.c_str(), posix_mode.c_str());
    // Any mode but reading may make the file.
    if (posix_mode[0] != 'r') {
        if (f) listing::made(path);
        else listing::changed();
    } else if (posix_mode[1] == '+') {
        listing::wrote();
    }
    if (!f) return nullptr;
    struct stat st;
    // DOS cannot open a directory as a file; Linux can, for reading.
    if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(f);
        return nullptr;
    }
    // From here the File owns the stream, and name() gives the path as the caller spelt it, not
    // the resolved one.
    FilePtr file(new File(f, text, dos_path));
    file->opened_size_ = int64_t(st.st_size);
    // The size stdio takes for its own; a device keeps the buffering stdio
    // gives it (a terminal by lines).
    if (S_ISREG(st.st_mode)) {
        size_t buffer = st.st_blksize > 0 ? size_t(st.st_blksize) : BUFSIZ;
        file->buffer_.reset(new char[buffer]);
        // setvbuf must come before any other operation on the stream. If it refuses, the buffer is
        // not in use and can be freed.
        if (setvbuf(f, file->buffer_.get(), _IOFBF, buffer) != 0) file->buffer_.reset();
    }
    return file;
}

}  // namespace dos
