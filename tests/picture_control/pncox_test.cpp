// The picture control in a window: what PosY shows, stretching over the whole control, the
// control not following its own resizing, failures for numbers outside the list, and the
// late-bound write the exam screen makes.
#include <gtest/gtest.h>

#include "pncox_control.h"
#include "runtime/error.h"
#include "signpix_test_support.h"
#include "window_test_support.h"

namespace {

using namespace signpix_testing;
using ole::Variant;
using signpix::PNCox;

class SignpixControl : public ::testing::Test {
protected:
    testing_helpers::WindowTestScope scope;
    std::unique_ptr<forms::Form> host = hostWindow();
    std::shared_ptr<PNCox> pic = place();

    std::shared_ptr<PNCox> place() {
        auto p = std::make_shared<PNCox>();
        host->place(p, host.get(), "PNCox1");
        p->move(300, 300, 4800, 3600);
        testing_helpers::pump();
        return p;
    }
    /// The image box's place on the control, in pixels.
    QRect box() const { return pic->image().widget()->geometry(); }
    QRect whole() const { return pic->widget()->rect(); }
    bool shows(int n) const { return pic->image().hasPicture() && pic->image().picture() == drawnPicture(n); }
    int32_t failureOf(int16_t n) {
        try {
            pic->put_PosY(n);
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.text(), rt::standardText(e.number()));
            return e.number();
        }
        return 0;
    }
};

TEST_F(SignpixControl, AFreshControlReadsZeroAndShowsOnlyItsBackground) {
    EXPECT_EQ(pic->get_PosY(), 0);
    EXPECT_EQ(pic->widget()->size(), QSize(320, 240));  // 4800 x 3600 twips
    EXPECT_EQ(nonBackgroundPixels(screenOf(*pic), whole()), 0);

    pic->put_PosY(0);
    EXPECT_EQ(pic->get_PosY(), 0);
    EXPECT_FALSE(pic->image().hasPicture());
    EXPECT_EQ(nonBackgroundPixels(screenOf(*pic), whole()), 0);
}

TEST_F(SignpixControl, ANumberShowsThatPictureAndZeroTakesItAwayKeepingTheNumber) {
    pic->put_PosY(5);
    EXPECT_EQ(pic->get_PosY(), 5);
    EXPECT_TRUE(shows(5));
    EXPECT_GT(nonBackgroundPixels(screenOf(*pic), whole()), 0);

    pic->put_PosY(0);
    EXPECT_EQ(pic->get_PosY(), 5);
    EXPECT_FALSE(pic->image().hasPicture());
    EXPECT_EQ(nonBackgroundPixels(screenOf(*pic), whole()), 0);
}

TEST_F(SignpixControl, EachFormatAndBothEndsOfTheListShowTheDrawnPicture) {
    // 1 GIF, 154 JPEG, 188 BMP, 207 the last (see the catalogue), then back to an earlier one.
    for (int16_t n : {1, 154, 188, 207, 2}) {
        pic->put_PosY(n);
        EXPECT_EQ(pic->get_PosY(), n);
        EXPECT_TRUE(shows(n)) << n;
        EXPECT_LT(distanceFromStretched(screenOf(*pic), drawnPicture(n)), 1.0) << n;
    }
}

class SignpixControlFailure : public SignpixControl, public ::testing::WithParamInterface<int16_t> {};

TEST_P(SignpixControlFailure, ANumberOutsideTheListFailsKeepingThePictureButStoringTheNumber) {
    const int16_t n = GetParam();
    pic->put_PosY(5);
    EXPECT_EQ(failureOf(n), rt::kIndexOutOfBounds);
    EXPECT_EQ(pic->get_PosY(), n);
    EXPECT_TRUE(shows(5));

    // Still working afterwards.
    pic->put_PosY(0);
    EXPECT_FALSE(pic->image().hasPicture());
    EXPECT_EQ(pic->get_PosY(), n);
    pic->put_PosY(9);
    EXPECT_TRUE(shows(9));
    EXPECT_EQ(pic->get_PosY(), 9);
}

INSTANTIATE_TEST_SUITE_P(Numbers, SignpixControlFailure, ::testing::Values(208, 209, 32767, -1, -207, -32768),
                         [](const auto& test) {
                             const int n = test.param;
                             return n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n);
                         });

TEST_F(SignpixControl, AFailedWriteHasAlreadyFittedTheBoxToTheNewSize) {
    pic->put_PosY(5);
    pic->move(300, 300, 6000, 3000);
    EXPECT_EQ(failureOf(208), rt::kIndexOutOfBounds);
    EXPECT_EQ(box(), whole());
    EXPECT_TRUE(shows(5));
    EXPECT_LT(distanceFromStretched(screenOf(*pic), drawnPicture(5)), 1.0);
}

// Sizes in twips: the default, the pictures' own size, very wide, very tall, smaller.
class SignpixControlStretch : public SignpixControl, public ::testing::WithParamInterface<QSize> {};

TEST_P(SignpixControlStretch, TheFirstPictureFillsTheWholeControlWhateverItsShape) {
    pic->move(150, 150, GetParam().width(), GetParam().height());
    pic->put_PosY(1);
    EXPECT_TRUE(shows(1));
    EXPECT_EQ(drawnPicture(1).size(), QSize(161, 110));
    EXPECT_EQ(box(), whole());
    EXPECT_EQ(whole().size(), QSize(GetParam().width() / 15, GetParam().height() / 15));
    const QImage shot = screenOf(*pic);
    EXPECT_LT(distanceFromStretched(shot, drawnPicture(1)), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SignpixControlStretch,
                         ::testing::Values(QSize(4800, 3600), QSize(2415, 1650), QSize(9000, 1500), QSize(1500, 6000),
                                           QSize(1800, 1200)),
                         [](const auto& test) {
                             return std::to_string(test.param.width()) + "x" + std::to_string(test.param.height());
                         });

TEST_F(SignpixControl, AfterTheHostResizesItThePictureKeepsItsSizeUntilTheNextNumber) {
    pic->move(300, 300, 2415, 1650);  // 161 x 110 pixels
    pic->put_PosY(1);
    const QRect before = box();

    pic->move(300, 300, 4800, 3600);
    EXPECT_EQ(box(), before);
    QImage shot = screenOf(*pic);
    EXPECT_LT(distanceFromStretched(shot.copy(before), drawnPicture(1)), 1.0);
    EXPECT_EQ(nonBackgroundPixels(shot, QRect(161, 0, 320 - 161, 240)), 0);
    EXPECT_EQ(nonBackgroundPixels(shot, QRect(0, 110, 320, 240 - 110)), 0);

    // Zero does not refit either.
    pic->put_PosY(0);
    EXPECT_EQ(box(), before);

    pic->put_PosY(1);  // the same number again
    EXPECT_EQ(box(), whole());
    EXPECT_LT(distanceFromStretched(screenOf(*pic), drawnPicture(1)), 1.0);
}

TEST_F(SignpixControl, TheExamScreenWritesLateBoundByDispatchId) {
    std::vector<Variant> args{Variant(int16_t{12})};
    pic->invoke(signpix::kDispPosY, ole::InvokeKind::PropertyPut, args);
    EXPECT_TRUE(shows(12));
    std::vector<Variant> none;
    Variant read = pic->invoke(signpix::kDispPosY, ole::InvokeKind::PropertyGet, none);
    EXPECT_EQ(read.type(), ole::VarType::Int16);
    EXPECT_EQ(read.toInt16(), 12);
    EXPECT_EQ(pic->idOfName("posy"), signpix::kDispPosY);

    std::vector<Variant> outside{Variant(int16_t{208})};
    try {
        pic->invoke(signpix::kDispPosY, ole::InvokeKind::PropertyPut, outside);
        ADD_FAILURE() << "208 was accepted";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::kIndexOutOfBounds);
    }
    EXPECT_TRUE(shows(12));
    EXPECT_EQ(pic->get("PosY").toInt16(), 208);
}

TEST_F(SignpixControl, LateBoundValuesAreTakenAsSixteenBitNumbers) {
    struct Case {
        Variant value;
        int16_t shown;
    };
    const Case cases[] = {{Variant(int32_t{7}), 7}, {Variant(8.4), 8}, {Variant(std::string("10")), 10}};
    for (const auto& c : cases) {
        pic->put("PosY", c.value);
        EXPECT_EQ(pic->get_PosY(), c.shown);
        EXPECT_TRUE(shows(c.shown)) << c.shown;
    }
    // Too large for 16 bits: overflow before anything is stored.
    try {
        pic->put("PosY", Variant(int32_t{40000}));
        ADD_FAILURE() << "40000 was accepted";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::kOverflow);
    }
    EXPECT_EQ(pic->get_PosY(), 10);
    EXPECT_TRUE(shows(10));
}

TEST_F(SignpixControl, ItAnswersForTheWindowToolkitAndItsOwnInterfaceOnly) {
    EXPECT_EQ(pic->queryInterface(forms::kControlInterfaceId), static_cast<forms::Control*>(pic.get()));
    auto* early = static_cast<signpix::_PNCox*>(pic->queryInterface(signpix::kInterfaceId));
    ASSERT_EQ(early, static_cast<signpix::_PNCox*>(pic.get()));
    early->put_PosY(3);
    EXPECT_TRUE(shows(3));
    EXPECT_EQ(pic->queryInterface("{1c16bac8-5e22-4844-a8e4-0332dcc3ecc6}"), early);
    EXPECT_EQ(pic->queryInterface(signpix::kEventInterfaceId), nullptr);
    EXPECT_EQ(pic->queryInterface("{00000000-0000-0000-0000-000000000000}"), nullptr);
}

TEST_F(SignpixControl, EveryInstanceStartsEmpty) {
    pic->put_PosY(5);
    auto second = std::make_shared<PNCox>();
    host->place(second, host.get(), "PNCox2");
    EXPECT_EQ(second->get_PosY(), 0);
    EXPECT_FALSE(second->image().hasPicture());
    auto clone = pic->cloneAs(1);
    EXPECT_EQ(static_cast<PNCox&>(*clone).get_PosY(), 0);
    EXPECT_FALSE(static_cast<PNCox&>(*clone).image().hasPicture());
}

}  // namespace
