#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "platform/content/DataAsset.h"

using namespace inkloop::platform;

namespace {

struct Knobs {
    bool flag = false;
    int count = 0;
    float gain = 0.0f;
    Vec3 offset;  // not a plain field: not written
    static void DeclareFields(FieldSet<Knobs>& fields) {
        fields.Add("flag", &Knobs::flag).Add("count", &Knobs::count).Add("gain", &Knobs::gain).Add("offset",
                                                                                                     &Knobs::offset);
    }
};

// A float written and read back is the same float, bit for bit, across the
// values content holds: whole numbers, short decimals, thirds, tiny and large.
TEST(FieldFormat, FloatsReadBackAsTheSameBits) {
    std::vector<float> values = {0.0f, -0.0f, 0.1f, -2.25f, 1.0f / 3.0f, 1e-7f, 9999.999f, -10000.0f, 16777217.0f};
    for (std::uint32_t bits = 0x3a000000u; bits < 0x46200000u; bits += 0x00013579u) {
        values.push_back(std::bit_cast<float>(bits));
        values.push_back(-std::bit_cast<float>(bits));
    }
    for (float value : values) {
        const std::string text = field::Format(value);
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        const auto back = field::ParseFloat(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(*back), std::bit_cast<std::uint32_t>(value)) << text;
    }
    EXPECT_EQ(field::Format(0.1f), "0.1");
    EXPECT_EQ(field::Format(-3.0f), "-3");
}

TEST(FieldFormat, AnAssetWrittenReadsBackTheSame) {
    Knobs knobs;
    knobs.flag = true;
    knobs.count = -7;
    knobs.gain = 0.3f;
    knobs.offset = {1, 2, 3};
    const std::string text = DataAsset::Format(knobs, "Knobs");
    EXPECT_EQ(text, "<Knobs flag=\"true\" count=\"-7\" gain=\"0.3\" />\n");
    std::string error;
    auto back = DataAsset::Parse<Knobs>(text, "knobs.xml", "Knobs", error);
    ASSERT_TRUE(back) << error;
    EXPECT_TRUE(back->flag);
    EXPECT_EQ(back->count, -7);
    EXPECT_EQ(back->gain, 0.3f);
    EXPECT_EQ(back->offset.x, 0.0f);  // vectors are not plain fields and are left out
}

}  // namespace
