/*
 * Checks how a message-box type word becomes buttons, a default, an escape answer and an icon, how
 * headless boxes answer, and which web addresses may be opened.
 */
#include <gtest/gtest.h>

#include "HeadlessDialogs.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/dialogs/WebAddress.h"

namespace {

using namespace Lumo::Platform;

// One expected outcome: the type word, the button ids in order, and the ids given for the default
// and for escape.
struct BoxCase {
    unsigned type;
    std::vector<int> buttons;
    int defaultId;
    int escapeId;
};

TEST(MessageBoxTest, TypeWordsGiveTheirButtonsDefaultsAndEscapes) {
    namespace A = Lumo::Platform::DialogAnswer;
    namespace T = Lumo::Platform::MessageBoxType;
    // The escape answer is Cancel where there is a Cancel button, and otherwise the default: YesNo
    // with DefaultButton2 escapes to No, and AbortRetryIgnore escapes to Abort.
    const BoxCase cases[] = {
        {T::Ok, {A::Ok}, A::Ok, A::Ok},
        {T::OkCancel, {A::Ok, A::Cancel}, A::Ok, A::Cancel},
        {T::YesNo | T::IconQuestion, {A::Yes, A::No}, A::Yes, A::Yes},
        {T::YesNo | T::DefaultButton2, {A::Yes, A::No}, A::No, A::No},
        {T::YesNoCancel | T::DefaultButton3, {A::Yes, A::No, A::Cancel}, A::Cancel, A::Cancel},
        {T::AbortRetryIgnore, {A::Abort, A::Retry, A::Ignore}, A::Abort, A::Abort},
        {T::RetryCancel, {A::Retry, A::Cancel}, A::Retry, A::Cancel},
        // A default beyond the buttons falls back to the first.
        {T::Ok | T::DefaultButton3, {A::Ok}, A::Ok, A::Ok},
    };
    for (const BoxCase& c : cases) {
        // The trace shows the type word as a number, which tells apart any case that fails.
        SCOPED_TRACE(c.type);
        const ButtonBoxRequest request = DescribeMessageBox(0, "text", "caption", c.type);
        std::vector<int> ids;
        for (const DialogButton& button : request.buttons) {
            ids.push_back(button.id);
            EXPECT_FALSE(button.label.empty());
        }
        EXPECT_EQ(ids, c.buttons);
        EXPECT_EQ(request.defaultId, c.defaultId);
        EXPECT_EQ(request.escapeId, c.escapeId);
    }
    // The icon comes from the same type word; empty text and caption are still described.
    EXPECT_EQ(DescribeMessageBox(0, "", "", T::IconError).icon, BoxIcon::Error);
}

TEST(MessageBoxTest, HeadlessBoxesAnswerTheDefaultAndWriteTheTextToStandardError) {
    FENWOLD_SKIP_WHERE_BOXES_SHOW();
    testing::internal::CaptureStderr();
    // With boxes headless, each call returns its default at once and writes the caption, a colon
    // and the text to standard error.
    const int yes = ShowMessageBox(0, "Keep it?", "Question", MessageBoxType::YesNo);
    const int no = ShowMessageBox(0, "Really?", "Question",
                                  MessageBoxType::YesNo | MessageBoxType::DefaultButton2);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(yes, DialogAnswer::Yes);
    EXPECT_EQ(no, DialogAnswer::No);
    EXPECT_NE(written.find("Question: Keep it?"), std::string::npos);
    EXPECT_NE(written.find("Question: Really?"), std::string::npos);
}

TEST(MessageBoxTest, CustomButtonBoxesAnswerTheirOwnIds) {
    FENWOLD_SKIP_WHERE_BOXES_SHOW();
    ButtonBoxRequest request;
    request.caption = "Fatal Error!";
    request.text = "report";
    // Custom ids need not be among the standard answers; the request's default, 1002, is what
    // comes back.
    request.buttons = {{1001, "Send Report"}, {1002, "Close Now"}};
    request.defaultId = 1002;
    request.escapeId = 1002;
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowButtonBox(request), 1002);
    // The captured text is thrown away, so the box's output stays out of the test log.
    testing::internal::GetCapturedStderr();
}

TEST(WebAddressTest, OnlyPlainWebAddressesAreOpened) {
    // Only http and https addresses, in any letter case and with something after the slashes, are
    // accepted; other schemes, a bare host, an empty string, and addresses with spaces or control
    // characters are all refused.
    const std::pair<const char*, bool> cases[] = {
        {"http://example.org/", true},
        {"https://example.org/update?v=1", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"http://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"example.org", false},
        {"http://example.org/ && rm -rf ~", false},
        {"http://example.org/\n", false},
        {"https://example.org/\x7f", false},
        {"", false},
    };
    for (const auto& [address, openable] : cases) {
        EXPECT_EQ(IsOpenableWebAddress(address), openable) << address;
    }
    testing::internal::CaptureStderr();
    EXPECT_FALSE(OpenWebAddress("file:///etc/passwd"));
    // An accepted address is reported as opened, and the address shows up on standard error.
    EXPECT_TRUE(OpenWebAddress("https://example.org/"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("https://example.org/"),
              std::string::npos);
}

}  // namespace
