<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ko_KR">
<context>
    <name>LoginWindow</name>
    <message>
        <location filename="../account/login_window.cpp" line="215"/>
        <source>로그인 (Log in)</source>
        <translation>Log in</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="216"/>
        <source>프로그램 안내</source>
        <translation>About the program</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="217"/>
        <source>내 지갑 송금 내역</source>
        <translation>Wallet: sent</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="218"/>
        <source>내 지갑 수신 내역</source>
        <translation>Wallet: received</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="243"/>
        <source>토빅스 TOVIX 회원 로그인</source>
        <translation>TOVIX member login</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="244"/>
        <source>아이디(email)</source>
        <translation>ID (e-mail)</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="247"/>
        <source>중복검사</source>
        <translation>Check ID</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="251"/>
        <source>비밀번호(Password) </source>
        <translation>Password </translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="254"/>
        <source>로그인</source>
        <translation>Log in</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="258"/>
        <source>암호기억 </source>
        <translation>Remember password </translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="261"/>
        <source>암호보기 </source>
        <translation>Show password </translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="267"/>
        <source>비밀번호 재확인 </source>
        <translation>Confirm password </translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="271"/>
        <source>회원가입하기</source>
        <translation>Register</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="273"/>
        <source>암호분실/변경 </source>
        <translation>Forgot/change password </translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="276"/>
        <source>최신버전받기</source>
        <translation>Get the latest version</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="280"/>
        <source>지금 게임은 최신버전이 아닙니다. <byte value="xd"/>
왼쪽 버튼을 누르시면 최신버전으로 다운로드 됩니다.</source>
        <translation>This game is not the latest version. <byte value="xd"/>
Press the button on the left to download the latest version.</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="284"/>
        <source>나가기</source>
        <translation>Quit</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="323"/>
        <source>게임코인 총액:</source>
        <translation>Game coins:</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="325"/>
        <source>내 게임 등급 :</source>
        <translation>My grade :</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="327"/>
        <source>내 지갑코인 총액:</source>
        <translation>Wallet coins:</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="329"/>
        <source>복사</source>
        <translation>Copy</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="330"/>
        <source>지갑주소를 클립보드로 복사합니다.</source>
        <translation>Copies the wallet address to the clipboard.</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="331"/>
        <source>내 지갑주소</source>
        <translation>My wallet address</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="332"/>
        <source>잔고 체크</source>
        <translation>Check balance</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="335"/>
        <source>붙여넣기</source>
        <translation>Paste</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="336"/>
        <source>주소 클립보드에서 붙여넣기</source>
        <translation>Paste the address from the clipboard</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="337"/>
        <source>보낼 지갑주소</source>
        <translation>Send to wallet</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="342"/>
        <source>송금액선택</source>
        <translation>Choose amount</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="346"/>
        <source>송금액</source>
        <translation>Amount</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="347"/>
        <source>타인지갑으로 송금하기</source>
        <translation>Send to another wallet</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="349"/>
        <source>내지갑 → 게임코인 변환</source>
        <translation>Wallet → game coins</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="350"/>
        <source>게임코인→내 지갑 이동</source>
        <translation>Game coins → wallet</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="356"/>
        <source>게임실행</source>
        <translation>Start game</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="367"/>
        <source>프로그램명: 토빅스 Tovix</source>
        <translation>Program: Tovix</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="374"/>
        <source>개발자용-게임테이블생성</source>
        <translation>Developer: create game tables</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="381"/>
        <source>수신자 지갑주소 / 송금액 / 송금일자</source>
        <translation>Recipient wallet / amount / date</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="382"/>
        <source>송금자 지갑주소 / 송금액 / 송금일자</source>
        <translation>Sender wallet / amount / date</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="384"/>
        <source>내역보기</source>
        <translation>Show history</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="386"/>
        <source>크게보기</source>
        <translation>Enlarge</translation>
    </message>
    <message>
        <location filename="../account/login_window.cpp" line="387"/>
        <source>메모장에서 크게 내역보기</source>
        <translation>Show the history in a text editor</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../app/main_window.cpp" line="123"/>
        <source>기록 없음</source>
        <translation>No results</translation>
    </message>
    <message>
        <location filename="../app/main_window.cpp" line="124"/>
        <source>최근 결과 (오래된 것부터): </source>
        <translation>Last results (oldest first): </translation>
    </message>
    <message>
        <location filename="../app/main_window.cpp" line="129"/>
        <source>표시 %1개</source>
        <translation>%1 marks</translation>
    </message>
    <message>
        <location filename="../app/main_window.cpp" line="133"/>
        <source>카드 없음</source>
        <translation>No card</translation>
    </message>
    <message>
        <location filename="../app/main_window.cpp" line="134"/>
        <source>뒷면</source>
        <translation>Face down</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="44"/>
        <source>PLAYER 배팅</source>
        <translation>PLAYER bet</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="45"/>
        <source>타이 배팅</source>
        <translation>Tie bet</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="46"/>
        <source>플레이어페어 배팅</source>
        <translation>Player pair bet</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="47"/>
        <source>BANKER 배팅 </source>
        <translation>BANKER bet </translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="48"/>
        <source>수퍼6 배팅</source>
        <translation>Super 6 bet</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="49"/>
        <source>뱅커페어 배팅</source>
        <translation>Banker pair bet</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="50"/>
        <source>PICTURE 배팅(뱅커3카드)</source>
        <translation>PICTURE bet (Banker 3rd card)</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="117"/>
        <source>1천</source>
        <translation>1K</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="117"/>
        <source>1만</source>
        <translation>10K</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="117"/>
        <source>10만</source>
        <translation>100K</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="117"/>
        <source>100만</source>
        <translation>1M</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="117"/>
        <source>1천만</source>
        <translation>10M</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="175"/>
        <source>종료</source>
        <translation>Exit</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="176"/>
        <source>훈련센터 (F9)</source>
        <translation>Training (F9)</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="177"/>
        <source>확률·통계·차트·기록·연습·전략·도움말 (F9, 탭은 Ctrl+Tab)</source>
        <translation>Odds, statistics, chart, log, drill, strategy, help (F9; tabs: Ctrl+Tab)</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="178"/>
        <source>게임을 종료합니다. (Ctrl+Q)</source>
        <translation>Leaves the game. (Ctrl+Q)</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="189"/>
        <source>최저 배팅액:</source>
        <translation>Min bet:</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="190"/>
        <source>최대 배팅액:</source>
        <translation>Max bet:</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="191"/>
        <source>최대배팅액(페어,타이,수퍼6,픽처):</source>
        <translation>Max side bet (pairs, tie, super 6, picture):</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="214"/>
        <source>메인 로드</source>
        <translation>Main road</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="218"/>
        <source>마지막 게임 안내 </source>
        <translation>Last coup </translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="221"/>
        <source>힌색카드가 나왔습니다.<byte value="xd"/>
현재 게임은 <byte value="xd"/>
마지막 진행되는 게임입니다. </source>
        <translation>The white card came out.<byte value="xd"/>
This coup is <byte value="xd"/>
the last of the shoe. </translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="229"/>
        <source>8덱 카드 커팅지점을 드레그해서 선택해주세요!</source>
        <translation>Drag to choose where to cut the 8 decks!</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="235"/>
        <source>자동커팅  </source>
        <translation>Auto cut  </translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="237"/>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="239"/>
        <source>커팅 (Enter, 지점은 ←/→)</source>
        <translation>Cut (Enter; point with ←/→)</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="244"/>
        <source>커팅 지점</source>
        <translation>Cut point</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="268"/>
        <source>%1 카드 %2</source>
        <translation>%1 card %2</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="269"/>
        <source>플레이어</source>
        <translation>Player</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="269"/>
        <source>뱅커</source>
        <translation>Banker</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="272"/>
        <source> 뒷면</source>
        <translation> back</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="301"/>
        <source> 금액</source>
        <translation> amount</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="306"/>
        <source>승리기록 (상금+)</source>
        <translation>Wins (prize)</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="308"/>
        <source>금액기록 (수익/손실)</source>
        <translation>Money (profit/loss)</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="310"/>
        <source>게임기록 (P/B/S/T)</source>
        <translation>Results (P/B/S/T)</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="312"/>
        <source>게임진행 정보창</source>
        <translation>Game log</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="324"/>
        <source>등급아이콘</source>
        <translation>Grade</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="329"/>
        <source>수동</source>
        <translation>Manual</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="330"/>
        <source>수동게임진 (F5)</source>
        <translation>Manual play (F5)</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="333"/>
        <source>자동</source>
        <translation>Auto</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="334"/>
        <source>자동게임진행 (F5)</source>
        <translation>Automatic play (F5)</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="342"/>
        <source>보유금액:</source>
        <translation>Bankroll:</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="345"/>
        <source>보유금액</source>
        <translation>Bankroll</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="346"/>
        <source>배팅칩금액:</source>
        <translation>Chip:</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="349"/>
        <source>배팅칩금액</source>
        <translation>Chip</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="350"/>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="351"/>
        <source>배팅금액 취소 (Delete)</source>
        <translation>Cancel the bets (Delete)</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="352"/>
        <source>배팅금액 취소</source>
        <translation>Cancel the bets</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="360"/>
        <source> 칩</source>
        <translation> chip</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="361"/>
        <source>%1 칩 (%2)</source>
        <translation>%1 chip (%2)</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="364"/>
        <source>재충전</source>
        <translation>Recharge</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="365"/>
        <source>보유금액을 재충전합니다. (Shift+R)</source>
        <translation>Recharges the bankroll. (Shift+R)</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="378"/>
        <source>6매 로드</source>
        <translation>Six-row road</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="378"/>
        <source>중국점 %1군</source>
        <translation>Derived road %1</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="382"/>
        <source>Banker</source>
        <translation>Banker</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="383"/>
        <source>Player</source>
        <translation>Player</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="408"/>
        <source>내 아이디:</source>
        <translation>My ID:</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="411"/>
        <source>내 지갑 잔액:</source>
        <translation>Wallet balance:</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="420"/>
        <source>배팅 대기시간:</source>
        <translation>Betting wait:</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="424"/>
        <source>초 </source>
        <translation> s</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="426"/>
        <source>배팅 대기시간</source>
        <translation>Betting wait</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="427"/>
        <source>배팅 대기시간 (15~60초; Enter나 Esc로 테이블에 돌아갑니다)</source>
        <translation>Betting wait (15-60 s; Enter or Esc returns to the table)</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="430"/>
        <source>덱위치 :</source>
        <translation>Shoe :</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="436"/>
        <source>덱위치</source>
        <translation>Shoe position</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="441"/>
        <source>개발자홈페이지</source>
        <translation>Developer site</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="451"/>
        <source>최신버전:</source>
        <translation>Latest:</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="454"/>
        <source>현재버전:</source>
        <translation>This version:</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="469"/>
        <source>첫카드를 뽑아서 버릴 카드를 쇼합니다!</source>
        <translation>The first card shows how many cards are burnt!</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="481"/>
        <source>게임시작</source>
        <translation>Start</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="483"/>
        <source>게임시작 (Enter)</source>
        <translation>Start (Enter)</translation>
    </message>
    <message>
        <location filename="../app/main_window_layout.cpp" line="485"/>
        <source>자동시작   </source>
        <translation>Auto start   </translation>
    </message>
</context>
<context>
    <name>TrainingPanel</name>
    <message>
        <location filename="../app/training_tabs.cpp" line="523"/>
        <source>확률</source>
        <translation>Odds</translation>
    </message>
    <message>
        <location filename="../app/training_tabs.cpp" line="524"/>
        <source>통계</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <location filename="../app/training_tabs.cpp" line="526"/>
        <source>차트</source>
        <translation>Chart</translation>
    </message>
    <message>
        <location filename="../app/training_tabs.cpp" line="527"/>
        <source>기록</source>
        <translation>Log</translation>
    </message>
    <message>
        <location filename="../app/training_tabs.cpp" line="528"/>
        <source>연습</source>
        <translation>Drill</translation>
    </message>
    <message>
        <location filename="../app/training_tabs.cpp" line="529"/>
        <source>전략</source>
        <translation>Strategy</translation>
    </message>
    <message>
        <location filename="../app/training_tabs.cpp" line="530"/>
        <source>도움말</source>
        <translation>Help</translation>
    </message>
</context>
</TS>
