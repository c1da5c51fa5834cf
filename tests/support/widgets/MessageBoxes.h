#pragma once

#include "common/toolkit/Prompt.h"
#include "tests/support/doubles/prompts/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

// Checks that exactly these message boxes were asked, in order, owned by `owner`,
// each text matching its pattern.
inline void ExpectMessageBoxes(const CScriptedPrompts& prompts,
                               const std::vector<std::string>& patterns, const QWidget* owner)
{
    const std::vector<PromptRequest> requests = prompts.Requests();
    ASSERT_EQ(requests.size(), patterns.size());
    for (std::size_t i = 0; i < requests.size(); ++i)
    {
        EXPECT_EQ(requests[i].kind, PromptKind::Message);
        EXPECT_EQ(requests[i].owner, owner);
        EXPECT_TRUE(std::regex_match(requests[i].text, std::regex(patterns[i])))
            << requests[i].text << " does not match " << patterns[i];
    }
}
