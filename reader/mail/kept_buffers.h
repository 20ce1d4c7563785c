// Memory for the index builder's reads and line maps, kept when given back:
// the next open takes it again instead of having the system map and unmap
// a few megabytes, which is most of the cost of opening a small file.
#pragma once
#include <cstddef>

namespace tavrin {

class KeptBuffer {
public:
    KeptBuffer() = default;
    // At least `bytes`, from the kept ones when one is large enough.
    explicit KeptBuffer(size_t bytes);
    ~KeptBuffer();
    KeptBuffer(KeptBuffer&& other) noexcept;
    KeptBuffer& operator=(KeptBuffer&& other) noexcept;
    KeptBuffer(const KeptBuffer&) = delete;
    KeptBuffer& operator=(const KeptBuffer&) = delete;

    char* data() const { return data_; }
    size_t size() const { return size_; }

private:
    void give_back();
    char* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace tavrin
