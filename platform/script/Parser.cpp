/*
 * Builds the syntax tree of a script from its tokens by recursive descent, with one token of
 * lookahead in most places and two for an `End` pair. Run sorts the file into routines and loose
 * statements; block statements call ParseBlock, which calls back into ParseStatement, and
 * expressions descend through one method per level of precedence. All of them share the position
 * in the tokens and the nesting depth. A SyntaxError is caught at the nearest statement or header,
 * reported, and parsing resumes at a line end, so one pass can report several errors.
 * CompileStopped is not caught here and ends the parse.
 */
#include "script/Parser.h"

#include "script/AsciiNames.h"
#include "script/CompileErrors.h"

#include <algorithm>

namespace platform::script {

namespace {

// Unwinds a statement that makes no sense; the statement's parser reports it at `line`.
struct SyntaxError {
    int line;
};

class Parser {
public:
    Parser(const std::vector<Token>& tokens, Diagnostics& diagnostics)
        : tokens_(tokens), diagnostics_(diagnostics) {}

    // Routines and file-level statements may alternate in the source; each kind keeps its own
    // order in the result.
    ScriptFile Run() {
        ScriptFile file;
        while (Peek().kind != TokenKind::EndOfSource) {
            if (SkipBlankStatement())
                continue;
            if (Peek().Is(Keyword::Sub) || Peek().Is(Keyword::Function)) {
                ParseRoutine(file);
            } else if (IsBlockEnd(Peek())) {
                // ParseBlock leaves an unmatched end word for the block around it. At file level
                // there is none, so the word is consumed here; otherwise the loop would meet it
                // again forever.
                diagnostics_.Report(Peek().line, kSyntaxError);
                SkipToEndOfStatement();
            } else {
                ParseStatementInto(file.body);
            }
        }
        return file;
    }

private:
    // One level of nesting while it lives; the level past kMaxNesting ends the compile.
    class Nest {
    public:
        Nest(Parser& parser, int line) : parser_(parser) {
            // When this throws, the destructor does not run and the depth stays one too high. That
            // does no harm, as CompileStopped ends the whole parse.
            if (++parser_.depth_ > kMaxNesting) {
                parser_.diagnostics_.Report(line, kNestingTooDeep);
                throw CompileStopped{};
            }
        }
        ~Nest() { --parser_.depth_; }
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;

    private:
        Parser& parser_;
    };

    // Looking past the end gives the last token again. The list must not be empty, and its last
    // token must be EndOfSource, on which the loops of the parser stop.
    const Token& Peek(size_t ahead = 0) const { return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)]; }
    // Stays on the last token once it is reached. The reference points into the token list, so
    // callers may go on using it after taking further tokens.
    const Token& Take() {
        const Token& token = Peek();
        if (pos_ < tokens_.size() - 1)
            ++pos_;
        return token;
    }
    // Moves on only when the word matches. Expect builds on this: on a mismatch it throws with the
    // unexpected token still in place, which recovery then skips from.
    bool Accept(Keyword keyword) {
        if (!Peek().Is(keyword))
            return false;
        Take();
        return true;
    }
    bool Accept(Operator op) {
        if (!Peek().Is(op))
            return false;
        Take();
        return true;
    }
    void Expect(Keyword keyword) {
        if (!Accept(keyword))
            throw SyntaxError{Peek().line};
    }
    void Expect(Operator op) {
        if (!Accept(op))
            throw SyntaxError{Peek().line};
    }
    const Token& ExpectIdentifier() {
        if (Peek().kind != TokenKind::Identifier)
            throw SyntaxError{Peek().line};
        return Take();
    }
    void ExpectEndOfStatement() {
        if (!Peek().EndsStatement())
            throw SyntaxError{Peek().line};
        Take();
    }
    // Passes over the rest of the statement, up to its end.
    void DropRestOfStatement() {
        // Leaves the end itself in place for EndHeader. The last token of the source has to count
        // as an end too, or this loop would not stop there.
        while (!Peek().EndsStatement())
            Take();
    }
    // Consumes the rest of the statement and its end.
    void SkipToEndOfStatement() {
        DropRestOfStatement();
        Take();
    }
    bool SkipBlankStatement() {
        if (Peek().kind != TokenKind::EndOfStatement)
            return false;
        Take();
        return true;
    }
    // Words that end the block they stand in.
    static bool IsBlockEnd(const Token& token) {
        // Which block the word belongs to is not asked here. For a `Next` inside a While body,
        // ParseBlock stops, ParseWhile reports its missing Wend, and the `Next` is left for a For
        // around it.
        if (token.kind != TokenKind::Keyword)
            return false;
        switch (token.keyword) {
        case Keyword::End:
        case Keyword::Else:
        case Keyword::ElseIf:
        case Keyword::Case:
        case Keyword::Next:
        case Keyword::Wend:
        case Keyword::Loop:
            return true;
        default:
            return false;
        }
    }
    // Needs both words, while IsBlockEnd stops at any `End`; a block closed by the wrong pair is
    // thus noticed by ExpectBlockEnd.
    bool AtEnd(Keyword second) const { return Peek().Is(Keyword::End) && Peek(1).Is(second); }

    // ---- statements ----

    void ParseStatementInto(Block& block) {
        try {
            // A statement that throws is not added to the block. Errors inside a nested block are
            // caught by that block's own call, so the outer statement survives them.
            block.push_back(ParseStatement());
        } catch (const SyntaxError& error) {
            diagnostics_.Report(error.line, kSyntaxError);
            // Skipping starts at the current token, not at the start of the statement. For `x =`
            // the parser already stands at the line's end, so just that end is consumed and the
            // next line is parsed as usual.
            SkipToEndOfStatement();
        }
    }

    // Stops at the end word without consuming it; the caller checks whether it is the right one.
    // An empty block is valid. Each block costs one level of nesting, which bounds the recursion
    // through ParseStatement.
    Block ParseBlock() {
        Nest nest(*this, Peek().line);
        Block block;
        while (Peek().kind != TokenKind::EndOfSource && !IsBlockEnd(Peek())) {
            if (SkipBlankStatement())
                continue;
            if (Peek().Is(Keyword::Sub) || Peek().Is(Keyword::Function)) {
                SkipMisplacedRoutine();
                continue;
            }
            ParseStatementInto(block);
        }
        return block;
    }

    // Subs and Functions stand at file level only: one inside a block is reported and passed
    // over up to its end, so that the block around it still finds its own end.
    void SkipMisplacedRoutine() {
        // Kept before skipping, as it decides whether `End Sub` or `End Function` closes the
        // routine.
        Keyword kind = Peek().keyword;
        diagnostics_.Report(Peek().line, kSyntaxError);
        SkipToEndOfStatement();
        // Goes line by line and looks at the start of each, so an `End If` or `Next` within the
        // routine is dropped like any other line. Without a matching end it runs to the end of the
        // source.
        while (Peek().kind != TokenKind::EndOfSource && !AtEnd(kind))
            SkipToEndOfStatement();
        if (AtEnd(kind)) {
            Take();
            Take();
            EndHeader(false);
        }
    }

    // A header's expression; on a syntax error the rest of the line is dropped and the block
    // is parsed all the same, so that its end still matches.
    ExprPtr ParseHeaderExpression(bool& headerFailed) {
        try {
            // On failure the caller still gets an empty node rather than null, and the parser
            // stands at the line's end, where EndHeader expects it. The flag is only ever set
            // here, so callers must start it as false.
            return ParseExpression();
        } catch (const SyntaxError& error) {
            diagnostics_.Report(error.line, kSyntaxError);
            headerFailed = true;
            DropRestOfStatement();
            return std::make_unique<Expr>();
        }
    }
    void EndHeader(bool headerFailed) {
        // After a failed header the rest of the line is already dropped and reported, so nothing
        // is checked again. Also used after closing words such as `Next` or `End If`, to report
        // anything that trails them.
        if (!headerFailed && !Peek().EndsStatement()) {
            diagnostics_.Report(Peek().line, kSyntaxError);
            DropRestOfStatement();
        }
        Take();
    }
    // Consumes `End <second>` and the end of its line; a missing end is reported at the line
    // that opened the block, and whatever stands there is left for the enclosing block.
    void ExpectBlockEnd(Keyword second, int openingLine) {
        // Nothing is consumed on a mismatch: the word may close an enclosing block, and taking it
        // would make that block report a missing end as well.
        if (!AtEnd(second)) {
            diagnostics_.Report(openingLine, kSyntaxError);
            return;
        }
        Take();
        Take();
        EndHeader(false);
    }

    StmtPtr NewStmt(StmtKind kind, int line) {
        auto stmt = std::make_unique<Stmt>();
        stmt->kind = kind;
        stmt->line = line;
        return stmt;
    }

    // The block statements consume their own last line end. The others go through Finish, which
    // does it for them, because the same simple statements may also stand in a one-line If, where
    // no line end follows each of them.
    StmtPtr ParseStatement() {
        const Token& first = Peek();
        if (first.kind == TokenKind::Keyword) {
            switch (first.keyword) {
            case Keyword::Dim:
                return Finish(ParseDim());
            case Keyword::Const:
                return Finish(ParseConst());
            case Keyword::Redim:
                return Finish(ParseRedim());
            case Keyword::If:
                return ParseIf();
            case Keyword::Select:
                return ParseSelect();
            case Keyword::For:
                return ParseFor();
            case Keyword::While:
                return ParseWhile();
            case Keyword::Do:
                return ParseDo();
            default:
                break;
            }
        }
        return Finish(ParseSimpleStatement(false));
    }

    StmtPtr Finish(StmtPtr stmt) {
        // Tokens left over after a complete statement throw here, and the finished statement is
        // then discarded with them.
        ExpectEndOfStatement();
        return stmt;
    }

    // The statements a one-line If may hold.
    StmtPtr ParseSimpleStatement(bool inOneLineIf) {
        // Consumes no line end. The flag lets `Else` end a call and lets another If follow; a
        // multi-line If never gets here, as ParseStatement has picked it out before.
        const Token& first = Peek();
        if (first.kind == TokenKind::Identifier)
            return ParseAssignOrCall(inOneLineIf);
        if (first.Is(Keyword::Call)) {
            int line = Take().line;
            auto stmt = NewStmt(StmtKind::Call, line);
            stmt->explicitCall = true;
            stmt->target = ParseCallee(inOneLineIf);
            return stmt;
        }
        if (first.Is(Keyword::Exit))
            return ParseExit();
        if (first.Is(Keyword::Return)) {
            auto stmt = NewStmt(StmtKind::Return, Take().line);
            // `Return` alone leaves the value null. `Else` ends it as well, as in `If c Then
            // Return Else F`; outside a one-line If, Finish then rejects that `Else`.
            if (!Peek().EndsStatement() && !Peek().Is(Keyword::Else))
                stmt->value = ParseExpression();
            return stmt;
        }
        if (first.Is(Keyword::If) && inOneLineIf)
            return ParseIf(true);
        throw SyntaxError{first.line};
    }

    // `Else` ends a call just inside a one-line If. Elsewhere it falls through to the argument
    // list, which rejects it.
    bool EndsCall(bool inOneLineIf) const {
        return Peek().EndsStatement() || (inOneLineIf && Peek().Is(Keyword::Else));
    }

    // `F`, `F(a, b)` or `F a, b`.
    ExprPtr ParseCallee(bool inOneLineIf) {
        ExprPtr callee = ParseName();
        if (EndsCall(inOneLineIf))
            return callee;
        // Parentheses right after the name were already read as the whole argument list, so `F
        // (a), b` is an error at the comma and not a call with two arguments.
        if (callee->hasArguments)
            throw SyntaxError{Peek().line};
        callee->hasArguments = true;
        ParseArgumentList(*callee);
        return callee;
    }

    StmtPtr ParseAssignOrCall(bool inOneLineIf) {
        int line = Peek().line;
        // The target is read as a name with an optional list, so `a(1) = 2` assigns to an element
        // and `a(1)` alone is a call; the next token tells them apart.
        ExprPtr target = ParseName();
        // This first `=` assigns, while later ones belong to the expression: `x = y = z` stores
        // the result of comparing y with z.
        if (Accept(Operator::Equal)) {
            auto stmt = NewStmt(StmtKind::Assign, line);
            stmt->target = std::move(target);
            stmt->value = ParseExpression();
            return stmt;
        }
        auto stmt = NewStmt(StmtKind::Call, line);
        // With no parentheses, whatever follows the name starts the arguments, so `F - 1` on its
        // own line is a call of F with the argument -1, not a subtraction.
        if (!EndsCall(inOneLineIf)) {
            if (target->hasArguments)
                throw SyntaxError{Peek().line};
            target->hasArguments = true;
            ParseArgumentList(*target);
        }
        stmt->target = std::move(target);
        return stmt;
    }

    StmtPtr ParseExit() {
        auto stmt = NewStmt(StmtKind::Exit, Take().line);
        const Token& kind = Take();
        if (kind.Is(Keyword::For))
            stmt->exitKind = ExitKind::For;
        else if (kind.Is(Keyword::Do))
            stmt->exitKind = ExitKind::Do;
        else if (kind.Is(Keyword::While))
            stmt->exitKind = ExitKind::While;
        else if (kind.Is(Keyword::Sub))
            stmt->exitKind = ExitKind::Sub;
        else if (kind.Is(Keyword::Function))
            stmt->exitKind = ExitKind::Function;
        else
            throw SyntaxError{kind.line};
        return stmt;
    }

    TypeKind ParseTypeName() {
        const Token& name = ExpectIdentifier();
        if (auto kind = TypeFromName(name.text))
            return *kind;
        // Reported without throwing, so the declaration around it is still parsed to its end.
        diagnostics_.Report(name.line, kUndefinedIdentifier);
        return TypeKind::Variant; // keeps the declared names, so their uses report nothing more
    }

    StmtPtr ParseDim() {
        auto stmt = NewStmt(StmtKind::Dim, Take().line);
        // The names share the one type that follows them: in `Dim a, b(5) As Integer` both are
        // Integer, and just b gets a bound. A null bound marks a plain variable.
        do {
            const Token& name = ExpectIdentifier();
            DimName dim{name.text, name.line, nullptr};
            if (Accept(Operator::OpenParen)) {
                dim.arrayBound = ParseExpression();
                Expect(Operator::CloseParen);
            }
            stmt->names.push_back(std::move(dim));
        } while (Accept(Operator::Comma));
        Expect(Keyword::As);
        stmt->type = ParseTypeName();
        if (Peek().Is(Operator::Equal)) {
            // The single initial value belongs to the whole statement, so one array among the
            // names is enough to refuse it. The `=` is still untaken here, which puts the error at
            // its line.
            bool anyArray = std::any_of(stmt->names.begin(), stmt->names.end(),
                                        [](const DimName& dim) { return dim.arrayBound != nullptr; });
            if (anyArray)
                throw SyntaxError{Peek().line};
            Take();
            stmt->value = ParseExpression();
        }
        return stmt;
    }

    // Takes exactly one name and no type; the value is required.
    StmtPtr ParseConst() {
        auto stmt = NewStmt(StmtKind::Const, Take().line);
        const Token& name = ExpectIdentifier();
        stmt->names.push_back(DimName{name.text, name.line, nullptr});
        Expect(Operator::Equal);
        stmt->value = ParseExpression();
        return stmt;
    }

    // Takes one array, and the bound must be there, so a Redim that parses has one name with a
    // bound that is not null. The element type is not repeated in this statement.
    StmtPtr ParseRedim() {
        auto stmt = NewStmt(StmtKind::Redim, Take().line);
        const Token& name = ExpectIdentifier();
        DimName dim{name.text, name.line, nullptr};
        Expect(Operator::OpenParen);
        dim.arrayBound = ParseExpression();
        Expect(Operator::CloseParen);
        stmt->names.push_back(std::move(dim));
        return stmt;
    }

    // What follows `Then` decides the form: a line end starts the multi-line form, anything else
    // the one-line form. With inOneLineIf set, this If stands inside another one-line If, and its
    // caller is responsible for the line end.
    StmtPtr ParseIf(bool inOneLineIf = false) {
        int line = Take().line;
        auto stmt = NewStmt(StmtKind::If, line);
        IfBranch first{line, nullptr, {}};
        bool headerFailed = false;
        first.condition = ParseHeaderExpression(headerFailed);
        if (!headerFailed && !Accept(Keyword::Then)) {
            diagnostics_.Report(Peek().line, kSyntaxError);
            headerFailed = true;
            DropRestOfStatement();
        }
        // A failed header has been dropped up to the line's end, so it is parsed on as the
        // multi-line form.
        if (!headerFailed && !Peek().EndsStatement()) {
            // One-line form: If c Then s [Else s]; it may hold another one-line If.
            Nest nest(*this, line);
            first.body.push_back(ParseSimpleStatement(true));
            stmt->branches.push_back(std::move(first));
            // An `Else` goes to the nearest If: in `If a Then If b Then F Else G` the inner call
            // takes it, so G runs when a holds and b does not.
            if (Accept(Keyword::Else)) {
                stmt->elseBody.emplace();
                stmt->elseBody->push_back(ParseSimpleStatement(true));
            }
            // The outermost If consumes the one line end they share. If an inner one took it, the
            // outer would demand another.
            if (!inOneLineIf)
                ExpectEndOfStatement();
            return stmt;
        }
        // A multi-line If cannot start inside a one-line one. The throw discards the outer If too,
        // as neither of them catches it.
        if (inOneLineIf)
            throw SyntaxError{Peek().line};
        // The current token is a line end on both ways here: the header failed and its rest was
        // dropped, or nothing followed `Then`.
        Take();
        first.body = ParseBlock();
        stmt->branches.push_back(std::move(first));
        while (Peek().Is(Keyword::ElseIf)) {
            IfBranch branch{Take().line, nullptr, {}};
            // Each branch has its own flag, so a broken condition does not silence the check of
            // the next branch's header.
            bool failed = false;
            branch.condition = ParseHeaderExpression(failed);
            if (!failed && !Accept(Keyword::Then)) {
                diagnostics_.Report(Peek().line, kSyntaxError);
                failed = true;
                DropRestOfStatement();
            }
            EndHeader(failed);
            branch.body = ParseBlock();
            stmt->branches.push_back(std::move(branch));
        }
        // Taken once. The Else block stops at a second `Else` or at an `ElseIf` after it, and
        // ExpectBlockEnd then reports the If as not closed.
        if (Accept(Keyword::Else)) {
            EndHeader(false);
            stmt->elseBody = ParseBlock();
        }
        ExpectBlockEnd(Keyword::If, line);
        return stmt;
    }

    StmtPtr ParseSelect() {
        int line = Take().line;
        auto stmt = NewStmt(StmtKind::Select, line);
        bool headerFailed = false;
        if (!Accept(Keyword::Case)) {
            diagnostics_.Report(Peek().line, kSyntaxError);
            headerFailed = true;
            DropRestOfStatement();
            // Gives the statement a value that is not null even when `Case` is missing, as
            // ParseHeaderExpression does for a broken expression.
            stmt->value = std::make_unique<Expr>();
        } else {
            stmt->value = ParseHeaderExpression(headerFailed);
        }
        EndHeader(headerFailed);
        // Declared after the header, so it covers the clauses. Each clause's ParseBlock adds a
        // level of its own, so statements under a Case lie two levels deeper than the Select.
        Nest nest(*this, line);
        while (true) {
            if (SkipBlankStatement())
                continue;
            // A clause's block stops at the next `Case`, which is an end word, and so control
            // comes back here once for each clause.
            if (Peek().Is(Keyword::Case)) {
                stmt->cases.push_back(ParseCaseClause());
                continue;
            }
            if (Peek().kind == TokenKind::EndOfSource || IsBlockEnd(Peek()))
                break;
            diagnostics_.Report(Peek().line, kSyntaxError); // a statement before the first Case
            SkipToEndOfStatement();
        }
        ExpectBlockEnd(Keyword::Select, line);
        return stmt;
    }

    CaseClause ParseCaseClause() {
        CaseClause clause;
        clause.line = Take().line;
        try {
            if (Accept(Keyword::Else)) {
                clause.isElse = true;
            } else {
                do {
                    // Items read before an error stay in the clause, and its body is parsed either
                    // way, so the following clauses still line up.
                    clause.items.push_back(ParseCaseItem());
                } while (Accept(Operator::Comma));
            }
            ExpectEndOfStatement();
        } catch (const SyntaxError& error) {
            diagnostics_.Report(error.line, kSyntaxError);
            SkipToEndOfStatement();
        }
        clause.body = ParseBlock();
        return clause;
    }

    // Reads the three forms of an item: a value such as `5`, a range such as `1 To 9`, and a
    // comparison such as `Is >= 10`.
    CaseItem ParseCaseItem() {
        CaseItem item;
        if (Accept(Keyword::Is)) {
            item.kind = CaseItemKind::Is;
            const Token& op = Take();
            if (op.kind != TokenKind::Operator)
                throw SyntaxError{op.line};
            // Just the six comparisons may follow `Is`; any other operator, such as a plus, is an
            // error.
            auto comparison = ComparisonOf(op.op);
            if (!comparison)
                throw SyntaxError{op.line};
            item.comparison = *comparison;
            item.value = ParseExpression();
            return item;
        }
        item.value = ParseExpression();
        if (Accept(Keyword::To)) {
            item.kind = CaseItemKind::Range;
            item.rangeEnd = ParseExpression();
        }
        return item;
    }

    StmtPtr ParseFor() {
        int line = Take().line;
        auto stmt = NewStmt(StmtKind::For, line);
        // Stays empty when the header fails before its name is read; the name after `Next` then
        // has nothing to be compared with and is not checked.
        std::string counter;
        try {
            const Token& name = ExpectIdentifier();
            counter = name.text;
            stmt->target = NewExpr(ExprKind::Name, name.line);
            stmt->target->text = name.text;
            Expect(Operator::Equal);
            stmt->value = ParseExpression();
            Expect(Keyword::To);
            stmt->limit = ParseExpression();
            // The step stays null when none is written.
            if (Accept(Keyword::Step))
                stmt->step = ParseExpression();
            ExpectEndOfStatement();
        } catch (const SyntaxError& error) {
            diagnostics_.Report(error.line, kSyntaxError);
            SkipToEndOfStatement();
            stmt->target.reset(); // the code generator leaves a broken header alone
        }
        // Parsed after a broken header too, so that its own errors are reported and its `Next`
        // does not look like a stray one.
        stmt->body = ParseBlock();
        if (!Peek().Is(Keyword::Next)) {
            diagnostics_.Report(line, kSyntaxError);
            return stmt;
        }
        Take();
        if (Peek().kind == TokenKind::Identifier) {
            const Token& name = Take();
            // The name after `Next` is optional and compared without regard to case, so `For i`
            // may end with `Next I`. A different name is reported, but the loop is closed all the
            // same.
            if (!counter.empty() && !EqualsIgnoringCase(name.text, counter))
                diagnostics_.Report(name.line, kSyntaxError);
        }
        EndHeader(false);
        return stmt;
    }

    StmtPtr ParseWhile() {
        int line = Take().line;
        auto stmt = NewStmt(StmtKind::While, line);
        bool headerFailed = false;
        stmt->condition = ParseHeaderExpression(headerFailed);
        EndHeader(headerFailed);
        stmt->body = ParseBlock();
        // A single word closes this loop, so ExpectBlockEnd, which wants an `End` pair, does not
        // fit; as there, a missing end is reported at the opening line and nothing is consumed.
        if (!Accept(Keyword::Wend)) {
            diagnostics_.Report(line, kSyntaxError);
            return stmt;
        }
        EndHeader(false);
        return stmt;
    }

    // `While c` or `Until c` after Do or Loop; false when neither follows.
    bool ParseLoopTest(LoopTest& test, ExprPtr& condition, bool& failed) {
        if (Accept(Keyword::While))
            test = LoopTest::While;
        else if (Accept(Keyword::Until))
            test = LoopTest::Until;
        else
            return false;
        // A condition that fails to parse still returns true, since the word that announced it was
        // there; the failure travels in the flag alone.
        condition = ParseHeaderExpression(failed);
        return true;
    }

    StmtPtr ParseDo() {
        int line = Take().line;
        auto stmt = NewStmt(StmtKind::Do, line);
        bool headerFailed = false;
        // The result can be ignored: without a test nothing is written, and preTest stays None,
        // which the check after `Loop` relies on.
        ParseLoopTest(stmt->preTest, stmt->condition, headerFailed);
        EndHeader(headerFailed);
        stmt->body = ParseBlock();
        if (!Peek().Is(Keyword::Loop)) {
            diagnostics_.Report(line, kSyntaxError);
            return stmt;
        }
        int loopLine = Take().line;
        bool footerFailed = false;
        // The call has to come first in the condition. It consumes the test after `Loop`, which
        // must happen whether or not there was one after `Do`.
        if (ParseLoopTest(stmt->postTest, stmt->postCondition, footerFailed) &&
            stmt->preTest != LoopTest::None)
            diagnostics_.Report(loopLine, kSyntaxError); // a test at both ends
        EndHeader(footerFailed);
        return stmt;
    }

    void ParseRoutine(ScriptFile& file) {
        Routine routine;
        const Token& keyword = Take();
        routine.isFunction = keyword.Is(Keyword::Function);
        routine.line = keyword.line;
        bool headerFailed = false;
        try {
            routine.name = ExpectIdentifier().text;
            // Covers three spellings: `Sub F` fails the first Accept, `Sub F()` is consumed whole
            // by the two, and only a list with at least one parameter enters the loop.
            if (Accept(Operator::OpenParen) && !Accept(Operator::CloseParen)) {
                do {
                    const Token& name = ExpectIdentifier();
                    Expect(Keyword::As);
                    routine.parameters.push_back(Parameter{name.text, ParseTypeName(), name.line});
                } while (Accept(Operator::Comma));
                Expect(Operator::CloseParen);
            }
            if (routine.isFunction) {
                // A Function must name its result type; a Sub leaves the field at its default.
                Expect(Keyword::As);
                routine.result = ParseTypeName();
            }
            ExpectEndOfStatement();
        } catch (const SyntaxError& error) {
            diagnostics_.Report(error.line, kSyntaxError);
            SkipToEndOfStatement();
            headerFailed = true;
        }
        // Parsed even when the header failed, to report errors in the body and to reach the
        // routine's end.
        routine.body = ParseBlock();
        ExpectBlockEnd(routine.isFunction ? Keyword::Function : Keyword::Sub, routine.line);
        // A routine with a broken header is left out of the result. An unknown type name does not
        // count as broken, as ParseTypeName reports it without throwing.
        if (!headerFailed)
            file.routines.push_back(std::move(routine));
    }

    // ---- expressions ----

    ExprPtr NewExpr(ExprKind kind, int line) {
        auto expr = std::make_unique<Expr>();
        expr->kind = kind;
        expr->line = line;
        return expr;
    }

    // The height of a node over its operands; a tree taller than the nesting limit ends the
    // compile, as later passes walk it recursively.
    ExprPtr Grown(ExprPtr expr, int childHeight) {
        // Depth alone would miss long chains: `a + b + c + d` is read by a loop at one depth, yet
        // each operator puts another level on top of the tree. Operands of height 3 and 5 give a
        // node of height 6.
        expr->height = childHeight + 1;
        if (expr->height > kMaxNesting) {
            diagnostics_.Report(expr->line, kNestingTooDeep);
            throw CompileStopped{};
        }
        return expr;
    }

    ExprPtr MakeUnary(ExprKind kind, int line, ExprPtr operand) {
        auto expr = NewExpr(kind, line);
        // Read before the move, which leaves the operand null.
        int height = operand->height;
        expr->left = std::move(operand);
        return Grown(std::move(expr), height);
    }

    ExprPtr MakeBinary(BinaryOp op, int line, ExprPtr left, ExprPtr right) {
        auto expr = NewExpr(ExprKind::Binary, line);
        expr->op = op;
        int height = std::max(left->height, right->height);
        expr->left = std::move(left);
        expr->right = std::move(right);
        return Grown(std::move(expr), height);
    }

    // Shared by infix comparisons and by `Case Is`, so both accept the same operators; nothing is
    // returned for the others.
    static std::optional<BinaryOp> ComparisonOf(Operator op) {
        switch (op) {
        case Operator::Equal:
            return BinaryOp::Equal;
        case Operator::NotEqual:
            return BinaryOp::NotEqual;
        case Operator::Less:
            return BinaryOp::Less;
        case Operator::LessEqual:
            return BinaryOp::LessEqual;
        case Operator::Greater:
            return BinaryOp::Greater;
        case Operator::GreaterEqual:
            return BinaryOp::GreaterEqual;
        default:
            return std::nullopt;
        }
    }

    ExprPtr ParseExpression() {
        // Parentheses and arguments come back through here, so this counts their nesting against
        // the same limit as blocks and keeps the recursion bounded.
        Nest nest(*this, Peek().line);
        return ParseOr();
    }

    ExprPtr ParseOr() {
        ExprPtr left = ParseXor();
        while (Peek().Is(Keyword::Or)) {
            // The operator is taken in a statement of its own, because the order in which a call's
            // arguments are evaluated is not fixed: inside the call, the right operand might be
            // parsed before the operator was consumed. The other binary levels do the same.
            int line = Take().line;
            left = MakeBinary(BinaryOp::Or, line, std::move(left), ParseXor());
        }
        return left;
    }

    ExprPtr ParseXor() {
        ExprPtr left = ParseAnd();
        while (Peek().Is(Keyword::Xor)) {
            int line = Take().line;
            left = MakeBinary(BinaryOp::Xor, line, std::move(left), ParseAnd());
        }
        return left;
    }

    ExprPtr ParseAnd() {
        ExprPtr left = ParseNot();
        while (Peek().Is(Keyword::And)) {
            int line = Take().line;
            left = MakeBinary(BinaryOp::And, line, std::move(left), ParseNot());
        }
        return left;
    }

    ExprPtr ParseNot() {
        if (!Peek().Is(Keyword::Not))
            return ParseComparison();
        // A run of `Not Not Not` recurses without passing through ParseExpression, so it has to
        // count its own levels.
        Nest nest(*this, Peek().line);
        int line = Take().line;
        // The operand reaches down to comparisons but not to `And`: `Not a = b` is Not (a = b),
        // while `Not a And b` is (Not a) And b.
        return MakeUnary(ExprKind::Not, line, ParseNot());
    }

    ExprPtr ParseComparison() {
        ExprPtr left = ParseAdditive();
        while (true) {
            // `Is` serves as a test that follows its operand and takes nothing but `Nil` after it.
            if (Peek().Is(Keyword::Is)) {
                int line = Take().line;
                Expect(Keyword::Nil);
                left = MakeUnary(ExprKind::IsNil, line, std::move(left));
                continue;
            }
            auto comparison = Peek().kind == TokenKind::Operator ? ComparisonOf(Peek().op) : std::nullopt;
            if (!comparison)
                return left;
            int line = Take().line;
            // Comparisons chain to the left: `a < b < c` compares the result of a < b with c.
            left = MakeBinary(*comparison, line, std::move(left), ParseAdditive());
        }
    }

    ExprPtr ParseAdditive() {
        ExprPtr left = ParseMultiplicative();
        while (true) {
            BinaryOp op;
            if (Peek().Is(Operator::Plus))
                op = BinaryOp::Add;
            else if (Peek().Is(Operator::Minus))
                op = BinaryOp::Subtract;
            else if (Peek().Is(Operator::Ampersand))
                op = BinaryOp::Concatenate;
            else
                return left;
            int line = Take().line;
            left = MakeBinary(op, line, std::move(left), ParseMultiplicative());
        }
    }

    // These operators share one level and group to the left: `10 Mod 4 * 2` is (10 Mod 4) * 2,
    // which is 4.
    ExprPtr ParseMultiplicative() {
        ExprPtr left = ParseNegation();
        while (true) {
            BinaryOp op;
            if (Peek().Is(Operator::Times))
                op = BinaryOp::Multiply;
            else if (Peek().Is(Operator::Divide))
                op = BinaryOp::Divide;
            else if (Peek().Is(Operator::IntegerDivide))
                op = BinaryOp::IntegerDivide;
            else if (Peek().Is(Keyword::Mod))
                op = BinaryOp::Modulo;
            else
                return left;
            int line = Take().line;
            left = MakeBinary(op, line, std::move(left), ParseNegation());
        }
    }

    ExprPtr ParseNegation() {
        // Stands between multiplication and power, so `-2 ^ 2` is -(2 ^ 2), that is -4, while `a *
        // -b` needs no parentheses.
        if (!Peek().Is(Operator::Minus))
            return ParsePower();
        Nest nest(*this, Peek().line);
        int line = Take().line;
        return MakeUnary(ExprKind::Negate, line, ParseNegation());
    }

    ExprPtr ParsePower() {
        ExprPtr left = ParsePrimary();
        while (Peek().Is(Operator::Power)) {
            int line = Take().line;
            // Powers group to the left: `2 ^ 3 ^ 2` is (2 ^ 3) ^ 2, that is 64 and not 512.
            left = MakeBinary(BinaryOp::Power, line, std::move(left), ParsePowerOperand());
        }
        return left;
    }

    // The exponent may carry its own sign: 2 ^ -1.
    ExprPtr ParsePowerOperand() {
        if (!Peek().Is(Operator::Minus))
            return ParsePrimary();
        Nest nest(*this, Peek().line);
        int line = Take().line;
        // The signed exponent ends before a further power operator, so `2 ^ -1 ^ 2` is (2 ^ -1) ^
        // 2.
        return MakeUnary(ExprKind::Negate, line, ParsePowerOperand());
    }

    ExprPtr ParsePrimary() {
        const Token& token = Peek();
        switch (token.kind) {
        case TokenKind::Integer: {
            auto expr = NewExpr(ExprKind::IntegerLiteral, Take().line);
            expr->integer = token.integer;
            expr->isInt64 = token.isInt64;
            return expr;
        }
        case TokenKind::Real: {
            auto expr = NewExpr(ExprKind::RealLiteral, Take().line);
            expr->real = token.real;
            return expr;
        }
        case TokenKind::String: {
            auto expr = NewExpr(ExprKind::StringLiteral, Take().line);
            expr->text = token.text;
            return expr;
        }
        case TokenKind::Identifier:
            return ParseName();
        case TokenKind::Keyword:
            if (token.Is(Keyword::True) || token.Is(Keyword::False)) {
                auto expr = NewExpr(ExprKind::BooleanLiteral, Take().line);
                expr->boolean = token.Is(Keyword::True);
                return expr;
            }
            if (token.Is(Keyword::Nil))
                return NewExpr(ExprKind::NilLiteral, Take().line);
            break;
        case TokenKind::Operator:
            // Parentheses leave no node behind; they show only in the shape of the tree and add
            // nothing to its height.
            if (token.Is(Operator::OpenParen)) {
                Take();
                ExprPtr inner = ParseExpression();
                Expect(Operator::CloseParen);
                return inner;
            }
            break;
        default:
            break;
        }
        // The unexpected token is not consumed. When it is the line's end, recovery therefore
        // loses nothing of the next line.
        throw SyntaxError{token.line};
    }

    // A name, with its argument list when parentheses follow.
    ExprPtr ParseName() {
        const Token& name = ExpectIdentifier();
        auto expr = NewExpr(ExprKind::Name, name.line);
        expr->text = name.text;
        if (Accept(Operator::OpenParen)) {
            // Set for `F()` too, whose list is empty. This is how the callers tell it from a bare
            // `F`, which may still take arguments without parentheses.
            expr->hasArguments = true;
            if (!Accept(Operator::CloseParen)) {
                ParseArgumentList(*expr);
                Expect(Operator::CloseParen);
            }
        }
        return expr;
    }

    // Expects at least one argument, so callers rule out an empty list first. Each argument is a
    // full expression and counts a level of nesting.
    void ParseArgumentList(Expr& call) {
        int height = 0;
        do {
            call.arguments.push_back(ParseExpression());
            height = std::max(height, call.arguments.back()->height);
        } while (Accept(Operator::Comma));
        // Counts the tallest argument, so that operators above the call measure the whole tree:
        // arguments of height 1 and 4 raise the call to at least 5.
        call.height = std::max(call.height, height + 1);
    }

    // Held by reference, as are the diagnostics; both must outlive the parser.
    const std::vector<Token>& tokens_;
    Diagnostics& diagnostics_;
    size_t pos_ = 0;
    // The number of Nest objects alive. Blocks and expressions share it, so an expression deep
    // inside blocks has fewer levels left.
    int depth_ = 0;
};

} // namespace

// Syntax errors are found in the diagnostics, not in the result: a file comes back even when parts
// of it were dropped, so callers have to look there before using it. Nesting that is too deep
// throws CompileStopped out of this call instead.
ScriptFile Parse(const std::vector<Token>& tokens, Diagnostics& diagnostics) {
    return Parser(tokens, diagnostics).Run();
}

} // namespace platform::script
