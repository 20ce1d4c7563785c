// The index builder's message blocks, read on a thread of their own while
// the builder adds records and pools texts. What each block says travels
// packed, a few thousand blocks to a batch, so that the two sides share
// memory only a batch at a time. Without a thread the blocks are read when
// asked for.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/dos.h"
#include "reader/mail/mail_scanner.h"
#include "reader/mail/message_labels.h"

namespace tavrin {

class BlockStream {
public:
    // Reads `file` (untranslated) from `start`; the blocks are settled for
    // `user_name` (see BlockTexts::settle), which must stay as it is.
    BlockStream(dos::File& file, int64_t start, const char* user_name);
    ~BlockStream();
    BlockStream(const BlockStream&) = delete;
    BlockStream& operator=(const BlockStream&) = delete;

    // As MailScanner::read_block; after a false no more blocks follow.
    bool read_block(BlockTexts& texts);
    // Ends reading and puts the file after the last block taken.
    void hand_back();

private:
    static constexpr int kBatches = 16;
    static constexpr size_t kBatchSize = 64 * 1024;
    struct Batch {
        std::unique_ptr<unsigned char[]> bytes;
        size_t used = 0;
        bool full = false;  // handed to the builder, not yet given back
    };
    void run();
    void stop();

    dos::File& file_;
    MailScanner scanner_;
    const char* user_name_;
    Batch batches_[kBatches];
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::thread thread_;
    // The builder's side.
    int taking_ = -1;   // the batch being taken apart, or none yet
    size_t at_ = 0;     // in the batch being taken apart
    bool ended_ = false;
    int64_t end_;       // where the last block taken ends
};

}  // namespace tavrin
