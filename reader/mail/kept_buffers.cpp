#include "reader/mail/kept_buffers.h"

#include <mutex>
#include <utility>

namespace tavrin {

namespace {

// Enough for a build's workers; more given back than this, or past this
// many bytes, is freed: a large build's memory goes back to the system.
constexpr int kKept = 128;
constexpr size_t kKeptBytes = 64u << 20;

struct Kept {
    std::mutex mutex;
    char* data[kKept] = {};
    size_t size[kKept] = {};
    int count = 0;
    size_t bytes = 0;
};

Kept& kept() {
    // Never destroyed: a worker may give its buffers back while the program ends.
    static Kept* k = new Kept;
    return *k;
}

}  // namespace

KeptBuffer::KeptBuffer(size_t bytes) {
    Kept& k = kept();
    {
        std::lock_guard lock(k.mutex);
        // The smallest that is large enough.
        int best = -1;
        for (int i = 0; i < k.count; ++i) {
            if (k.size[i] >= bytes && (best < 0 || k.size[i] < k.size[best])) best = i;
        }
        if (best >= 0) {
            data_ = k.data[best];
            size_ = k.size[best];
            k.bytes -= size_;
            --k.count;
            k.data[best] = k.data[k.count];
            k.size[best] = k.size[k.count];
            return;
        }
    }
    data_ = new char[bytes];
    size_ = bytes;
}

KeptBuffer::~KeptBuffer() { give_back(); }

KeptBuffer::KeptBuffer(KeptBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

KeptBuffer& KeptBuffer::operator=(KeptBuffer&& other) noexcept {
    if (this != &other) {
        give_back();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void KeptBuffer::give_back() {
    if (!data_) return;
    Kept& k = kept();
    {
        std::lock_guard lock(k.mutex);
        if (k.count < kKept && k.bytes + size_ <= kKeptBytes) {
            k.data[k.count] = data_;
            k.size[k.count] = size_;
            k.bytes += size_;
            ++k.count;
            data_ = nullptr;
            return;
        }
    }
    delete[] data_;
    data_ = nullptr;
}

}  // namespace tavrin
