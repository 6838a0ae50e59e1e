// The answers a test gives a dialog seam in advance, taken first in, first out. While none is waiting the
// real dialog comes up.
#pragma once

#include <deque>
#include <optional>
#include <utility>

template <typename Answer> class AnswerQueue
{
public:
    void push(Answer answer) { answers_.push_back(std::move(answer)); }

    std::optional<Answer> take()
    {
        if (answers_.empty())
            return std::nullopt;
        Answer answer = std::move(answers_.front());
        answers_.pop_front();
        return answer;
    }

    void clear() { answers_.clear(); }

private:
    std::deque<Answer> answers_;
};
