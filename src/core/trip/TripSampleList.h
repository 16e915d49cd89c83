#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/TripEncodings.h"

namespace odrik {

// One sample as read from its trip's list: the view of its text lives as long as the list is not
// changed.
struct TripSample {
    int32_t Speed = 0;      // km/h, the raw byte of PID 0x0D
    float MAF = 0.0f;       // decoded PID 0x10; used by the statistics, not stored
    std::string_view Flow;  // HexText of the sample's bytes
};

// The figures of a sample the statistics run over, apart from its text.
struct SampleFigures {
    int32_t Speed = 0;
    float MAF = 0.0f;
};

// A trip's samples. A long trip has tens of thousands; a heap text each cost as much as the
// decoding itself and five times the memory of the text, so the texts lie back to back in a few
// buffers and each sample keeps where its text lies. A full buffer is followed by a larger one
// rather than moved into it: a trip's length is not known before its end, and moving its texts
// for every doubling cost a sixth of the decoding.
class TripSampleList {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = TripSample;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TripSample;

        const_iterator() = default;
        const_iterator(const TripSampleList* list, size_t index) : list_(list), index_(index) {}
        TripSample operator*() const { return (*list_)[index_]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }
        bool operator!=(const const_iterator& other) const { return index_ != other.index_; }

    private:
        const TripSampleList* list_ = nullptr;
        size_t index_ = 0;
    };

    TripSampleList() = default;
    TripSampleList(std::initializer_list<TripSample> samples) {
        for (const TripSample& sample : samples) push_back(sample);
    }
    TripSampleList(const TripSampleList& other);
    TripSampleList& operator=(const TripSampleList& other);
    TripSampleList(TripSampleList&& other) noexcept;
    TripSampleList& operator=(TripSampleList&& other) noexcept;
    ~TripSampleList() = default;

    size_t size() const { return figures_.size(); }
    [[nodiscard]] bool empty() const { return figures_.empty(); }
    TripSample operator[](size_t index) const {
        return {figures_[index].Speed, figures_[index].MAF, std::string_view(texts_[index].begin, texts_[index].size)};
    }
    TripSample back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    const SampleFigures* Figures() const { return figures_.data(); }

    // A sample whose text is already made (read back from the database).
    void Append(int32_t speed, float maf, std::string_view flow);
    void push_back(const TripSample& sample) { Append(sample.Speed, sample.MAF, sample.Flow); }
    // A sample from the device's bytes, written as HexText straight into the buffer. Inline: the
    // decoder appends every sample, and the call cost as much as the appending.
    void AppendBytes(int32_t speed, float maf, const uint8_t* bytes, size_t count) {
        char* out = AddText(3 * count);
        WriteHexText(bytes, count, out);
        figures_.push_back({speed, maf});
        texts_.push_back({out, 3 * count});
    }
    void pop_back();
    void clear();  // keeps the memory for the next samples
    // Gives all of the list's memory back. (Assigning an empty list would not: a string keeps its
    // buffer when it is given a short text.)
    void Release();
    // Room for `samples` more samples of `textBytes` more text, growing at least twofold so that a
    // trip of many blocks is not moved (nor given a buffer) for every block.
    void ReserveMore(size_t samples, size_t textBytes);

private:
    struct TextSpan {
        const char* begin;
        size_t size;
    };

    // Room for `count` more characters at the end of the text (and the one spare character the
    // HexText writer may use); gives where they go.
    char* AddText(size_t count) {
        if (count == 0) return nullptr;  // an empty text needs no place
        if (textSize_ + count > textCapacity_) AddBuffer(count);
        char* out = buffers_.back().get() + textSize_;
        textSize_ += count;
        return out;
    }
    // A new buffer for at least `size` characters, as large as all the text so far at least.
    void AddBuffer(size_t size);

    std::vector<SampleFigures> figures_;
    std::vector<TextSpan> texts_;
    // Not strings: a string's resize fills what the HexText writer is about to overwrite. The texts
    // are written into the last one.
    std::vector<std::unique_ptr<char[]>> buffers_;
    size_t textSize_ = 0;      // used of the last buffer
    size_t textCapacity_ = 0;  // of the last buffer, without the spare character
    size_t textTotal_ = 0;     // the capacity of all buffers
};

}  // namespace odrik
