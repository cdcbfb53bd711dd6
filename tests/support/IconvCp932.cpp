/*
 * Converts between QString and code page 932 through iconv, with UTF-32LE as the form between Qt
 * and iconv. Encoding turns the text into UTF-32LE bytes first; decoding turns such bytes back
 * into a QString at the end. Both directions share one conversion loop, which substitutes and
 * counts what cannot be converted. The byte count and the encodability check run a full encoding
 * and look at its result.
 */
#include "IconvCp932.h"

#include "Cp932Characters.h"

#include <QList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <stdexcept>

namespace {

// One conversion descriptor per thread and direction: opening one costs far more than a short
// conversion, and a descriptor must not be shared between threads.
class Converter {
public:
    // iconv_open reports failure as -1, not null. Throwing here means the destructor never runs on
    // that value.
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
        if (handle_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert between code page 932 and UTF-32");
    }
    ~Converter() { iconv_close(handle_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of `in`; on a sequence that cannot be converted, appends `replacement` and
    // skips the number of input bytes that `skip` gives for the bad sequence. Returns the number
    // of replacements made.
    template <typename SkipLength>
    int convert(const char* in, size_t inLeft, QByteArray& out, const QByteArray& replacement,
                SkipLength skip) {
        // The descriptor outlives each call, so state left by an earlier conversion is cleared
        // first.
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        // Four output bytes per input byte cover decoding, where one byte may become one UTF-32
        // unit: 3 bytes get a buffer of 28.
        out.resize(static_cast<qsizetype>(inLeft * 4 + 16));
        char* outPtr = out.data();
        size_t outLeft = static_cast<size_t>(out.size());
        int replaced = 0;
        auto* inPtr = const_cast<char*>(in);
        while (inLeft > 0) {
            if (iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1))
                break;
            if (errno == E2BIG) {
                // Resizing may move the buffer, so the write position is kept as an offset. iconv
                // has already advanced past the input it converted.
                const auto used = outPtr - out.data();
                out.resize(out.size() * 2);
                outPtr = out.data() + used;
                outLeft = static_cast<size_t>(out.size() - used);
                continue;
            }
            // EILSEQ or EINVAL (a truncated sequence at the end): substitute and go on.
            const size_t step = std::min(skip(inPtr, inLeft), inLeft);
            // `skip` must give at least 1, or the loop would never end; the cap at `inLeft` keeps
            // the subtraction from wrapping.
            inPtr += step;
            inLeft -= step;
            ++replaced;
            if (outLeft < static_cast<size_t>(replacement.size())) {
                const auto used = outPtr - out.data();
                out.resize(out.size() * 2 + replacement.size());
                outPtr = out.data() + used;
                outLeft = static_cast<size_t>(out.size() - used);
            }
            // Copied as it is, so `replacement` must already be in the target encoding.
            memcpy(outPtr, replacement.constData(), static_cast<size_t>(replacement.size()));
            outPtr += replacement.size();
            outLeft -= static_cast<size_t>(replacement.size());
        }
        iconv(handle_, nullptr, nullptr, &outPtr, &outLeft);
        out.resize(outPtr - out.data());
        return replaced;
    }

private:
    iconv_t handle_;
};

Converter& encoder() {
    thread_local Converter converter("CP932", "UTF-32LE");
    return converter;
}

Converter& decoder() {
    thread_local Converter converter("UTF-32LE", "CP932");
    return converter;
}

// Lowest byte first, whatever the host's order: U+3042 becomes 42 30 00 00.
QByteArray utf32(const QString& text) {
    const QList<uint> codes = text.toUcs4();
    QByteArray bytes;
    bytes.reserve(codes.size() * 4);
    for (uint code : codes) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.append(static_cast<char>((code >> shift) & 0xFF));
    }
    return bytes;
}

// Skipping 4 bytes drops one code point, so a character outside the BMP gives one '?', not two.
int encode(const QString& text, QByteArray& out) {
    const QByteArray in = utf32(text);
    return encoder().convert(in.constData(), static_cast<size_t>(in.size()), out, "?",
                             [](const char*, size_t) { return size_t{4}; });
}

size_t badSequenceLength(const char* at, size_t left) {
    return size_t(Cp932Characters::badSequenceLength(QByteArrayView(at, qsizetype(left)), 0));
}

} // namespace

namespace IconvCp932 {

QByteArray fromUnicode(const QString& text) {
    QByteArray out;
    if (!text.isEmpty())
        encode(text, out);
    return out;
}

QString toUnicode(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    // The explicit length keeps the three zero bytes, which would otherwise end the string after
    // '?'.
    static const QByteArray question("?\0\0\0", 4);
    QByteArray out;
    decoder().convert(bytes.constData(), static_cast<size_t>(bytes.size()), out, question,
                      badSequenceLength);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(out.constData()), out.size() / 4);
}

qsizetype byteCount(const QString& text) {
    return fromUnicode(text).size();
}

bool canEncode(const QString& text) {
    QByteArray out;
    // Counting replacements, not looking for '?', lets a text that itself contains '?' pass.
    return text.isEmpty() || encode(text, out) == 0;
}

} // namespace IconvCp932
